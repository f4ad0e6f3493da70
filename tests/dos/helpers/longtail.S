// LONGTAIL PROGRAM.EXE TAIL: runs the program with TAIL, padded with blanks to the 127 bytes a
// PSP holds, under a length byte of 255, as a shell that passes longer command lines elsewhere
// leaves it; ends with the program's exit code.
        .code16
        .text
        movw    $stack_top, %sp
        // Keep only this program's 64 KB, so that the child can be loaded.
        movb    $0x4A, %ah
        movw    $0x1000, %bx
        int     $0x21
        cld
        movw    $0x81, %si
        movw    $child_program, %di
        call    next_word
        // The rest of the tail, with its leading blank, then blanks up to 127 bytes over its CR.
        call    copy_tail
        movw    $127, %ax
        subw    %cx, %ax
        movw    %ax, %cx
        movb    $' ', %al
        rep stosb
        movb    $0xFF, child_tail
        call    start_child
        jmp     end_as_child

#include "child.inc"
        .bss
        .balign 2
        .space  512
stack_top:
        .section .note.GNU-stack,"",@progbits
