// RUNCASE ERRFILE PROGRAM TAIL...
// Runs PROGRAM with TAIL as its command tail, its standard error (handle 2) sent into the new
// file ERRFILE, and writes its exit code to standard output between two markers, so that a
// session's console text can be cut into the cases that made it:
//   {{@@BEGIN}} CR LF, the program's own output, {{@@END code type}} CR LF
// where type is the termination type of AH=4Dh (0 normal). A failed start writes
// {{@@END exec error}} with the DOS error number instead.
// The child is started by child.inc, which ERRTO and LONGTAIL share.
// Written for an 8086, so that it starts programs under every processor the tables emulate:
// the assembler then also turns a conditional jump beyond 127 bytes into a short jump around
// a near one, instead of the 386's 0Fh 8xh form.
        .code16
        .arch i8086
        .text
        .globl _start
_start:
        mov $stack_top, %sp
        // A .COM program holds all free memory; give back what lies past our 64 KB.
        mov $0x4a, %ah
        mov $0x1000, %bx
        int $0x21

        cld
        mov $0x81, %si
        mov $errname, %di
        call next_word
        mov $child_program, %di
        call next_word
        // The rest of the line, separator included, is the child's tail.
        call copy_tail

        // Standard error into ERRFILE, the console handle kept to be restored.
        mov $0x3c, %ah
        xor %cx, %cx
        mov $errname, %dx
        int $0x21
        jc fail
        mov %ax, errhandle
        mov $0x45, %ah
        mov $2, %bx
        int $0x21
        jc fail
        mov %ax, saved2
        mov $0x46, %ah
        mov errhandle, %bx
        mov $2, %cx
        int $0x21
        jc fail
        mov $0x3e, %ah
        mov errhandle, %bx
        int $0x21

        mov $m_begin, %si
        call puts

        call start_child
        jc execfail

        mov $0x4d, %ah
        int $0x21
        push %ax
        call restore2
        mov $m_end, %si
        call puts
        pop %ax
        push %ax
        xor %ah, %ah
        call putdec
        mov $m_blank, %si
        call puts
        pop %ax
        mov %ah, %al
        xor %ah, %ah
        call putdec
        mov $m_close, %si
        call puts
        mov $0x4c00, %ax
        int $0x21

execfail:
        push %ax
        call restore2
        mov $m_end, %si
        call puts
        mov $m_exec, %si
        call puts
        pop %ax
        call putdec
        mov $m_close, %si
        call puts
fail:   mov $0x4cff, %ax
        int $0x21

restore2:
        mov $0x46, %ah
        mov saved2, %bx
        mov $2, %cx
        int $0x21
        mov $0x3e, %ah
        mov saved2, %bx
        int $0x21
        ret

// putdec: AX in decimal to standard output.
putdec:
        mov $numend, %di
        mov $10, %bx
1:      xor %dx, %dx
        div %bx
        add $'0', %dl
        dec %di
        mov %dl, (%di)
        test %ax, %ax
        jnz 1b
        mov %di, %si
        jmp puts

// puts: the zero-ended string at SI to standard output.
puts:   mov %si, %dx
        xor %cx, %cx
1:      cmpb $0, (%si)
        je 2f
        inc %si
        inc %cx
        jmp 1b
2:      mov $0x40, %ah
        mov $1, %bx
        int $0x21
        ret

#include "child.inc"

        .data
m_begin: .asciz "{{@@BEGIN}}\r\n"
m_end:   .asciz "{{@@END "
m_exec:  .asciz "exec error "
m_blank: .asciz " "
m_close: .asciz "}}\r\n"
numbuf:  .ascii "00000"
numend:  .byte 0
        .bss
errhandle: .space 2
saved2:    .space 2
errname:   .space 128
        .balign 2
        .space 512
stack_top:
