; code that rewrites an instruction it runs next, in a loop
%include "trailer.mac"
        org 0x100
        mov cx,0x1000
        xor ax,ax
again:  mov [patch+2],cl
patch:  add ax,byte 0          ; 83 C0 ib
        loop again
        mov ax,0x4C00
        int 0x21
        trailer '', '', 0
