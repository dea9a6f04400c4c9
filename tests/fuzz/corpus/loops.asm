[ORG 100]
[BITS 10]
        mov cx,10
        xor ax,ax
AGAIN:  add ax,cx
        dec cx
        jnz AGAIN
@@:     inc bx
        cmp bx,20
        jb @@
        loop AGAIN
        call SUB1
        jmp DONE
SUB1 PROC
        push ax
        push ds
        pop es
        pop ax
        ret
DONE:   mov ax,4C00
        int 21
