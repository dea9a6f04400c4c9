[BITS 16]
        nop
[BITS #32]
        mov ax,FOO
        db "%s"
        jmp START+2
        push 5
        inc al
        [MODE 16]
        @x
        123
