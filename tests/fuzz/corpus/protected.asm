[BITS 20]
        cli
        lgdt [GDTR]
        mov eax,cr0
        or eax,1
        mov cr0,eax
        mov ax,10
        mov ds,ax
        mov esi,[ebx+ecx*4+8]
        lea edi,[esi+4]
        mov d.[edi],12345678
        bswap edx
        bts eax,ecx
        shl eax,3
        rcr bl,1
        in al,p60
        out al,dx
        rep movsd
        pushad
        popfd
        sti
        hlt
GDTR DATA
        dw 17
        dd 0
