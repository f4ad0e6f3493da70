// The entry of every DOS program, and the few instructions that C++ cannot express: the
// interrupt requests and the far call, each through one register record.
        .code16

// DOS enters with DS = ES = the PSP and SS:SP from the header (the data segment, its stack top).
        .section .startup,"ax",@progbits
        .globl _start
_start:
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
