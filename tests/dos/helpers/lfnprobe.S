// LFNPROBE: asks the long-name services of the running DOS and prints what they answer.
//   716Ch creates "A long file name.txt" in the current directory and writes "hello" CR LF;
//   7160h CL=0 and CL=1 give its full and its short name; 714Eh finds it by "A long*".
// Each request prints "NNNN CF=c AX=xxxx" and, when it succeeded, the name it gave. The exit
// code counts the requests that failed: a DOS without long names answers 7100h to each.
        .code16
        .text
        .globl _start
_start:
        // 716Ch: create or truncate a file under a long name
        mov $0x716c, %ax
        mov $2, %bx
        xor %cx, %cx
        mov $0x12, %dx
        mov $longname, %si
        stc
        int $0x21
        mov $m_create, %si
        call report
        jc 1f
        mov %ax, %bx
        mov $0x4000, %ax
        mov $7, %cx
        mov $hello, %dx
        int $0x21
        mov $0x3e, %ah
        int $0x21
1:
        // 7160h CL=0: canonical name
        mov $0x7160, %ax
        xor %cx, %cx
        mov $longname, %si
        mov $buf, %di
        movb $0, (%di)
        stc
        int $0x21
        mov $m_true, %si
        call report
        jc 2f
        mov $buf, %si
        call putz
2:
        // 7160h CL=1: short name
        mov $0x7160, %ax
        mov $1, %cx
        mov $longname, %si
        mov $buf, %di
        movb $0, (%di)
        stc
        int $0x21
        mov $m_short, %si
        call report
        jc 3f
        mov $buf, %si
        call putz
3:
        // 714Eh: find first by a long pattern
        mov $0x714e, %ax
        mov $0x16, %cx
        mov $1, %si
        mov $pattern, %dx
        mov $find, %di
        stc
        int $0x21
        mov $m_find, %si
        call report
        jc 4f
        push %ax
        mov $find+0x2c, %si
        call putz
        pop %bx
        mov $0x71a1, %ax
        int $0x21
4:
        mov $0x4c00, %ax
        movb fails, %al
        int $0x21

// report: print label at SI, then "CF=x AX=xxxx\r\n"; keeps AX, flags
report:
        pushf
        push %ax
        call puts
        pop %ax
        popf
        pushf
        push %ax
        mov $'0', %dl
        jnc 1f
        mov $'1', %dl
        incb fails
1:      mov %dl, cfch
        mov $cfstr, %si
        call puts
        pop %ax
        push %ax
        call hex4
        mov $crlf, %si
        call puts
        pop %ax
        popf
        ret

hex4:   mov $4, %cx
        mov %ax, %bx
1:      rol $4, %bx
        mov %bl, %al
        and $15, %al
        add $'0', %al
        cmp $'9', %al
        jbe 2f
        add $7, %al
2:      mov %al, chr
        push %bx
        push %cx
        mov $chr, %dx
        mov $1, %cx
        call wr
        pop %cx
        pop %bx
        loop 1b
        ret

// putz: zero-ended string at SI then CRLF
putz:   call puts
        mov $crlf, %si
        jmp puts

// puts: zero-ended string at SI to handle 1
puts:   mov %si, %dx
        xor %cx, %cx
1:      cmpb $0, (%si)
        je 2f
        inc %si
        inc %cx
        jmp 1b
2:      jcxz 3f
        call wr
3:      ret

wr:     mov $0x4000, %ax
        mov $1, %bx
        int $0x21
        ret

        .data
longname: .asciz "A long file name.txt"
pattern:  .asciz "A long*"
hello:    .ascii "hello\r\n"
m_create: .asciz "716C "
m_true:   .asciz "7160/0 "
m_short:  .asciz "7160/1 "
m_find:   .asciz "714E "
cfstr:    .ascii "CF="
cfch:     .ascii "0"
          .asciz " AX="
crlf:     .asciz "\r\n"
chr:      .byte 0
fails:    .byte 0
        .bss
buf:    .space 300
find:   .space 320
