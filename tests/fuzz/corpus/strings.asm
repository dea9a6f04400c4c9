[BITS 10]
        cld
        rep stosw
        repne cmpsb
        lodsb
        stosd
        movsw
        enter 10,0
        leave
        retn 4
        aad
        aam 8
        pusha
        popa
        pushf
        popf
        sahf
        int 3
        xchg ax,bx
        test al,1
        not word
        neg cx
        mul cx
        idiv si
        ror al,1
        out p43,al
        cpuid
        jecxz THERE
THERE:
