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
        call    skip_blanks
        movw    $file_name, %di
        call    copy_word
        call    skip_blanks
        movw    $program, %di
        call    copy_word
        // The rest of the tail, with its leading blank, is the child's tail.
        movw    $child_tail + 1, %di
        xorb    %cl, %cl
1:      lodsb
        stosb
        cmpb    $0x0D, %al
        je      2f
        incb    %cl
        jmp     1b
2:      movb    %cl, child_tail
        // Handle 2 becomes FILE.
        movb    $0x3C, %ah
        xorw    %cx, %cx
        movw    $file_name, %dx
        int     $0x21
        jc      fail
        movw    %ax, %bx
        movb    $0x46, %ah
        movw    $2, %cx
        int     $0x21
        movb    $0x3E, %ah
        int     $0x21
        // The shared part follows: it starts the child.

#include "run_child.inc"
file_name:
        .fill   80, 1, 0
        .section .note.GNU-stack,"",@progbits
