// CPUPROBE: names the processor it runs on, in code that an 8086 runs, and prints one line:
//   "8086", "80186", "286" or "386+" CR LF
// FLAGS bits 12 to 15 tell the three kinds apart: an 8086 or 80186 keeps them all set, a 286
// in real mode keeps them all clear, a 386 or later lets a program change them. Among the
// first kind, a shift by CL=33 tells an 8086 (which shifts 33 times) from an 80186 (which
// shifts by the count's low five bits, once).
        .code16
        .arch i8086
        .text
        .globl _start
_start:
        pushf
        pop %bx
        mov %bx, %ax
        and $0x0fff, %ax
        push %ax
        popf
        pushf
        pop %ax
        and $0xf000, %ax
        cmp $0xf000, %ax
        je early
        mov %bx, %ax
        or $0xf000, %ax
        push %ax
        popf
        pushf
        pop %ax
        push %bx
        popf
        mov $m_286, %dx
        test $0xf000, %ax
        jz say
        mov $m_386, %dx
        jmp say
early:  push %bx
        popf
        mov $1, %ax
        mov $33, %cl
        shl %cl, %ax
        mov $m_8086, %dx
        test %ax, %ax
        jz say
        mov $m_80186, %dx
say:    mov $0x09, %ah
        int $0x21
        mov $0x4c00, %ax
        int $0x21

        .data
m_8086: .ascii "8086\r\n$"
m_80186: .ascii "80186\r\n$"
m_286:  .ascii "286\r\n$"
m_386:  .ascii "386+\r\n$"
