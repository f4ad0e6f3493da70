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
        call    skip_blanks
        movw    $program, %di
        call    copy_word
        // The rest of the tail, with its leading blank, then blanks up to 127 bytes.
        movw    $child_tail + 1, %di
        movw    $127, %cx
1:      lodsb
        cmpb    $0x0D, %al
        je      2f
        stosb
        loop    1b
        jmp     3f
2:      movb    $' ', %al
        rep stosb
3:      movb    $0xFF, child_tail
        // The shared part follows: it starts the child.

#include "run_child.inc"
        .section .note.GNU-stack,"",@progbits
