; the machine's own code at an interrupt's entry point written over with a
; jump to itself, then reached: a stop, never a spin
%include "trailer.mac"
        org 0x100
        xor ax,ax
        mov es,ax
        les di,[es:0x21*4]
        mov word [es:di],0xFEEB
        mov ah,2
        int 0x21
        int 0x20
        trailer '', '', 0
