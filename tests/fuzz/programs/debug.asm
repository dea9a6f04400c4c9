; the debugger's console on a small program: every command once
%include "trailer.mac"
        org 0x100
        mov cx,3
again:  call show
        loop again
        mov ax,0x4C00
        int 0x21
show:   mov dl,'.'
        mov ah,2
        int 0x21
        ret
        trailer '', {'R',10,'T 3',10,'P',10,'U',10,'U 100 20',10,'D 100 40',10,'B 10E',10,'BL',10,'G',10,'BACK 2',10,'E 200 90 90 "hi"',10,'R AX',10,'1234',10,'R XMM',10,'BC *',10,'G 10B',10,'T FFFFFFFF',10,'?',10,'Q',10}, 4
