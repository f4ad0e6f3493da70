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
        // Run the child with the parent's environment.
        movw    %cs, %ax
        movw    %ax, tail_segment
        movw    %ax, fcb1_segment
        movw    %ax, fcb2_segment
        movw    $0x4B00, %ax
        movw    $program, %dx
        movw    $parameters, %bx
        int     $0x21
        movw    %cs, %bx
        movw    %bx, %ds
        movw    %bx, %es
        movw    %bx, %ss
        movw    $stack_top, %sp
        jc      fail
        movb    $0x4D, %ah
        int     $0x21
        movb    $0x4C, %ah
        int     $0x21
fail:   movw    $0x4CFF, %ax
        int     $0x21

skip_blanks:
        cmpb    $' ', (%si)
        jne     1f
        incw    %si
        jmp     skip_blanks
1:      ret

// Copies the word at SI to DI, NUL-terminated.
copy_word:
        movb    (%si), %al
        cmpb    $' ', %al
        je      1f
        cmpb    $0x0D, %al
        je      1f
        movsb
        jmp     copy_word
1:      movb    $0, (%di)
        ret

parameters:
        .word   0
        .word   child_tail
tail_segment:
        .word   0
        .word   0x5C
fcb1_segment:
        .word   0
        .word   0x6C
fcb2_segment:
        .word   0
program:
        .fill   80, 1, 0
child_tail:
        .fill   130, 1, 0
        .fill   512, 1, 0
stack_top:
        .section .note.GNU-stack,"",@progbits
