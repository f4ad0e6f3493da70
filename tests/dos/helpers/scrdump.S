// SCRDUMP: writes the text screen (25 rows of 80 columns at B800:0000), each row without its
// trailing blanks and ended by CR LF, to standard output: what a program showed on the console.
        .code16
        .text
        cld
        movw    $buffer, %di
        movw    $0xB800, %ax
        movw    %ax, %ds
        xorw    %si, %si
        movb    $25, %dl
row:    movw    $80, %cx
        movw    %di, %bx
1:      lodsw
        stosb
        loop    1b
2:      cmpw    %bx, %di
        je      3f
        cmpb    $' ', %es:-1(%di)
        jne     3f
        decw    %di
        jmp     2b
3:      movw    $0x0A0D, %ax
        stosw
        decb    %dl
        jnz     row
        pushw   %cs
        popw    %ds
        movw    %di, %cx
        subw    $buffer, %cx
        movb    $0x40, %ah
        movw    $1, %bx
        movw    $buffer, %dx
        int     $0x21
        movw    $0x4C00, %ax
        int     $0x21
buffer:
        .section .note.GNU-stack,"",@progbits
