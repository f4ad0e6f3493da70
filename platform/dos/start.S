// The entry of every DOS program, and the few instructions that C++ cannot express: the
// interrupt requests and the far call, each through one register record.
        .code16
// The preprocessor defines i386 as 1 for x86 targets; here it names the assembler's
// instruction set.
#undef i386

// DOS enters with DS = ES = the PSP and SS:SP from the header (the data segment, its stack top).
//
// The compiled code needs a 386. What runs before the processor is known is written for an
// 8086 (the assembler holds it to that): an 8086 or 80186 keeps FLAGS bits 12 to 15 set
// whatever a program writes there, a 286 in real mode keeps them clear, and only a 386 or
// later lets them change. On an older processor the program ends with one line on standard
// error and exit code 255.
        .section .startup,"ax",@progbits
        .globl _start
_start:
        .arch   i8086
        pushf
        popw    %cx
        movw    %cx, %ax
        andw    $0x0FFF, %ax
        pushw   %ax
        popf
        pushf
        popw    %ax
        andw    $0xF000, %ax
        cmpw    $0xF000, %ax
        je      too_old
        movw    %cx, %ax
        orw     $0xF000, %ax
        pushw   %ax
        popf
        pushf
        popw    %ax
        pushw   %cx
        popf
        testw   $0xF000, %ax
        jz      too_old
        .arch   i386
        cli
        movw    %es, %bx
        movw    %ss, %ax
        movw    %ax, %ds
        movw    %ax, %es
        // All of ESP: compiled code addresses the stack through it.
        movl    $lt_stack_top, %esp
        sti
        cld
        // DOS does not clear the memory beyond the loaded image.
        movw    $lt_bss_start, %di
        movw    $lt_bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        movw    %bx, DosPspSegment
        calll   DosStart
        hlt

// "NAME needs an 80386 or later processor." CR LF, built on the stack: NAME is the program's
// file name as DOS 3 and later give it behind the environment (so that RESFIND, a copy of
// CORESCAN, says RESFIND), up to its extension and in capitals; without it, "This program".
        .arch   i8086
too_old:
        cld
        subw    $64, %sp
        movw    %sp, %di
        pushw   %ss
        popw    %es
        movw    0x2C, %ax               // the environment's segment, from the PSP at DS
        testw   %ax, %ax
        jz      unnamed
        movw    %ax, %ds
        xorw    %si, %si
        cmpb    $0, (%si)
        je      counted
next_string:
        cmpw    $0x8000, %si            // DOS keeps an environment within 32 KB
        jae     unnamed
        lodsb
        testb   %al, %al
        jnz     next_string
        cmpb    $0, (%si)
        jne     next_string
counted:
        incw    %si
        lodsw                           // the count of strings that follow: the path
        testw   %ax, %ax
        jz      unnamed
        movw    %si, %bx
        movw    $128, %cx
path_char:
        lodsb
        testb   %al, %al
        jz      name_found
        cmpb    $'\\', %al
        je      name_starts
        cmpb    $':', %al
        jne     path_next
name_starts:
        movw    %si, %bx
path_next:
        loop    path_char
name_found:
        movw    %bx, %si
        movw    $8, %cx
name_char:
        lodsb
        testb   %al, %al
        jz      name_end
        cmpb    $'.', %al
        je      name_end
        cmpb    $'a', %al
        jb      name_store
        cmpb    $'z', %al
        ja      name_store
        subb    $0x20, %al
name_store:
        stosb
        loop    name_char
name_end:
        cmpw    %sp, %di
        jne     needs
unnamed:
        movw    $unnamed_text, %si
        movw    $unnamed_length, %cx
        pushw   %cs
        popw    %ds
        rep movsb
needs:
        movw    $needs_text, %si
        movw    $needs_length, %cx
        pushw   %cs
        popw    %ds
        rep movsb
        movw    %sp, %dx
        movw    %di, %cx
        subw    %dx, %cx
        pushw   %ss
        popw    %ds
        movw    $2, %bx
        movb    $0x40, %ah
        int     $0x21
        movw    $0x4CFF, %ax
        int     $0x21
unnamed_text:
        .ascii  "This program"
        .set    unnamed_length, . - unnamed_text
needs_text:
        .ascii  " needs an 80386 or later processor.\r\n"
        .set    needs_length, . - needs_text
        .arch   i386

// The frame of a call through one register record (the first argument): the caller's EBP,
// EBX, ESI and EDI kept, the record loaded before the call and stored back after it.
        .macro  through_record call:vararg
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        movl    20(%esp), %ebp
        call    load_registers
        pushl   %ebp
        \call
        popl    %ebp
        call    store_registers
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        retl
        .endm

// void CallIntNN(DosRegisters* r): loads AX BX CX DX SI DI ES from the record, raises the
// interrupt, and stores them back with the flags. ES is set to DS again afterwards: compiled
// code and string instructions assume DS = ES = SS.
        .macro  interrupt name, number
        .section .text.\name,"ax",@progbits
        .globl  \name
\name:
        through_record int $\number
        .endm

        interrupt CallInt12, 0x12
        interrupt CallInt16, 0x16
        interrupt CallInt21, 0x21
        interrupt CallInt28, 0x28
        interrupt CallInt2F, 0x2F

// void CallFar(DosRegisters* r, uint32_t target): the same for a far routine (segment in the
// high word), such as the XMS driver's entry or the country's case map. The target is kept
// before the record is loaded.
        .section .text.CallFar,"ax",@progbits
        .globl  CallFar
CallFar:
        movl    8(%esp), %eax
        movl    %eax, far_target
        through_record lcallw *far_target

// Register record at EBP: AX BX CX DX SI DI ES FLAGS, one word each.
        .section .text.load_registers,"ax",@progbits
load_registers:
        movw    12(%ebp), %es
        movw    0(%ebp), %ax
        movw    2(%ebp), %bx
        movw    4(%ebp), %cx
        movw    6(%ebp), %dx
        movw    8(%ebp), %si
        movw    10(%ebp), %di
        ret

        .section .text.store_registers,"ax",@progbits
store_registers:
        pushfw
        movw    %ax, 0(%ebp)
        movw    %bx, 2(%ebp)
        movw    %cx, 4(%ebp)
        movw    %dx, 6(%ebp)
        movw    %si, 8(%ebp)
        movw    %di, 10(%ebp)
        movw    %es, 12(%ebp)
        popw    14(%ebp)
        pushw   %ds
        popw    %es
        ret

        .section .bss.far_target,"aw",@nobits
        .p2align 2
far_target:
        .skip   4
        .section .note.GNU-stack,"",@progbits
