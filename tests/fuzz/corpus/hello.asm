[ORG 100]
; prints a greeting through DOS
START:
    mov ah,9
    mov dx,OFFSET MSG
    int 21
    mov ax,#19456
    int 21
MSG DATA
    db "Hello, world!$"
