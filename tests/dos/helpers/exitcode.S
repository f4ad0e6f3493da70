// EXITCODE: writes the exit code of the program that ran before it (AH=4Dh), as three digits and
// CR LF, to standard output. The tests run it after each program.
        .code16
        .text
        movb    $0x4D, %ah
        int     $0x21
        xorb    %ah, %ah
        movb    $100, %bl
        divb    %bl
        addb    $'0', %al
        movb    %al, digits
        movb    %ah, %al
        xorb    %ah, %ah
        movb    $10, %bl
        divb    %bl
        addw    $0x3030, %ax
        movw    %ax, digits + 1
        movb    $0x40, %ah
        movw    $1, %bx
        movw    $5, %cx
        movw    $digits, %dx
        int     $0x21
        movw    $0x4C00, %ax
        int     $0x21
digits: .ascii  "000\r\n"
        .section .note.GNU-stack,"",@progbits
