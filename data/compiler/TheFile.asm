; TheFile.asm: a small DOS program in the workbench's own dialect.
; Numbers are hexadecimal unless written with '#' (decimal) or '#B' (binary).
; Labels end with ':' or are named by PROC, DATA or LABEL on their own line.
; Everything is read in upper case; blanks and ';' comments are free.

[ORG 100]                       ; a .com program starts at 100

START:
        MOV AX,CS
        MOV DS,AX               ; data lives in the code segment
        MOV SI,OFFSET GREETING
        CALL PRINT              ; forward call, resolved by the second pass
        MOV CX,#5               ; five dots, counted down by LOOP
DOTS:
        MOV DL,2E
        MOV AH,2
        INT 21
        LOOP DOTS
        CALL NEWLINE
        JMP BYE

; Prints the text at DS:SI up to its '$'.
PRINT PROC
        MOV DL,[SI]
        CMP DL,24
        JE PRINTED
        MOV AH,2
        INT 21
        INC SI
        JMP PRINT
PRINTED:
        RET

NEWLINE PROC
        MOV DX,OFFSET CRLF
        MOV AH,9
        INT 21
        RET

BYE:
        MOV AX,4C00             ; back to DOS, exit code 0
        INT 21

GREETING DATA
        DB "HELLO FROM MORVEK$"      ; quoted text is upper-cased too
CRLF DATA
        DB 0D,0A,"$"
COUNTS DATA
        DW 1234,#1000
        DD 12345678

; The same loop in 32-bit code: EAX = 1 + 2 + ... + #10.
[BITS 20]
SUM32:
        XOR EAX,EAX
        MOV ECX,#10
NEXT32:
        ADD EAX,ECX
        DEC ECX
        JNZ NEXT32
        MOV [EBX+4],EAX
        RET
