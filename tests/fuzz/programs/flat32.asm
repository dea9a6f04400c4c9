; 32-bit flat code: SSE arithmetic, a print through INT 21h, an exit
%include "trailer.mac"
        bits 32
        org 0x400000
        movsd xmm0,[two]
        sqrtsd xmm1,xmm0
        mulsd xmm1,xmm1
        cvttsd2si eax,xmm1
        add al,'0'
        mov [digit],al
        mov ah,0x40
        mov ebx,1
        mov ecx,2
        mov edx,digit
        int 0x21
        mov ax,0x4C00
        int 0x21
two:    dq 2.0
digit:  db '?',10
        trailer '', '', 2
