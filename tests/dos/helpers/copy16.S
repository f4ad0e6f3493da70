// COPY16 IN OUT: copies the file IN to OUT (created anew) in 16 KB reads and writes (AH=3Fh,
// AH=40h), and nothing else: the yardstick that the benchmark's DOS row sets the converter
// beside. Exit code 0, or 1 when a name is missing or a request fails.
        .code16
        .text
        cld
        movw    $0x81, %si
        call    skip_blanks
        movw    $in_name, %di
        call    copy_word
        call    skip_blanks
        movw    $out_name, %di
        call    copy_word
        cmpb    $0, in_name
        je      fail
        cmpb    $0, out_name
        je      fail
        movw    $0x3D00, %ax
        movw    $in_name, %dx
        int     $0x21
        jc      fail
        movw    %ax, in_handle
        movb    $0x3C, %ah
        xorw    %cx, %cx
        movw    $out_name, %dx
        int     $0x21
        jc      fail
        movw    %ax, out_handle
copy:   movb    $0x3F, %ah
        movw    in_handle, %bx
        movw    $block_size, %cx
        movw    $buffer, %dx
        int     $0x21
        jc      fail
        testw   %ax, %ax
        jz      done
        movw    %ax, %cx
        movb    $0x40, %ah
        movw    out_handle, %bx
        int     $0x21
        jc      fail
        cmpw    %ax, %cx
        jne     fail
        jmp     copy
done:   movb    $0x3E, %ah
        movw    out_handle, %bx
        int     $0x21
        jc      fail
        movw    $0x4C00, %ax
        int     $0x21
fail:   movw    $0x4C01, %ax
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

        // The block lies past the program in its 64 KB segment: the .COM file stays small.
        .set    block_size, 16384
        .set    buffer, 0x4000
in_handle:
        .word   0
out_handle:
        .word   0
in_name:
        .fill   80, 1, 0
out_name:
        .fill   80, 1, 0
        .section .note.GNU-stack,"",@progbits
