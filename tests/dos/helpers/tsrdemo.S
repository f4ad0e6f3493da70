// TSRDEMO: a small resident program of the tests' own. It stays resident with its environment,
// which the memory tool's FREE can then give back.
        .code16
        .text
        movw    $0x3100, %ax
        movw    $0x20, %dx
        int     $0x21
        .section .note.GNU-stack,"",@progbits
