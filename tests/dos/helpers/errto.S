// ERRTO FILE PROGRAM.EXE TAIL: runs the program with its standard error going into FILE (DOS's
// shell cannot redirect it) and ends with the program's exit code.
        .code16
        .text
        movw    $stack_top, %sp
        // Keep only this program's 64 KB, so that the child can be loaded.
        movb    $0x4A, %ah
        movw    $0x1000, %bx
        int     $0x21
        cld
        movw    $0x81, %si
        movw    $file_name, %di
        call    next_word
        movw    $child_program, %di
        call    next_word
        // The rest of the tail, with its leading blank, is the child's tail.
        call    copy_tail
        // Handle 2 becomes FILE.
        movb    $0x3C, %ah
        xorw    %cx, %cx
        movw    $file_name, %dx
        int     $0x21
        jc      end_as_child
        movw    %ax, %bx
        movb    $0x46, %ah
        movw    $2, %cx
        int     $0x21
        movb    $0x3E, %ah
        int     $0x21
        call    start_child
        jmp     end_as_child

#include "child.inc"
        .bss
file_name:
        .space  80
        .balign 2
        .space  512
stack_top:
        .section .note.GNU-stack,"",@progbits
