; TheFile.asm: a small DOS program in the workbench's own dialect.
; Numbers are hexadecimal unless written with '#' (decimal) or '#B' (binary).
; Labels end with ':' or are named by PROC, DATA or LABEL; 'NAME EQU value'
; names a constant, usable before or after its line. Expressions take
; + - * / % << >> & | ^ ~ and parentheses; '$' is the current line's address.
; Lines are read in upper case; after [CASE EXACT] quoted text keeps its case.

[ORG 100]                       ; a .com program starts at 100

DOS       EQU 21                ; the DOS services, by AH:
WRITE     EQU 40                ;   write CX bytes at DS:DX to handle BX
PRINT     EQU 9                 ;   print the text at DS:DX up to its '$'
EXIT      EQU 4C                ;   end the program, exit code in AL
STDOUT    EQU 1
ENTRIES   EQU (TABLE_END-TABLE)/2   ; words in the table, counted by '$'

START:
        MOV AH,WRITE
        MOV BX,STDOUT
        MOV CX,GREETING_LEN
        MOV DX,OFFSET GREETING
        INT DOS
        ; Add up the table: BX is its start, SI the offset of a word in it.
        MOV BX,OFFSET TABLE
        XOR SI,SI
        MOV CX,ENTRIES
ADD_NEXT:
        MOV AX,[BX+SI]
        ADD [TOTAL],AX          ; a variable read and written by its name
        ADD SI,2
        LOOP ADD_NEXT
        MOV DX,OFFSET SUM_TEXT
        MOV AH,PRINT
        INT DOS
        MOV AX,[TOTAL]
        CALL PRINT_DECIMAL
        MOV AX,EXIT*100         ; AH = EXIT, AL = exit code 0
        INT DOS

; Prints AX in decimal: the remainders of dividing by ten are its digits from
; the right, stored backwards in front of DIGITS_END, then printed at once.
PRINT_DECIMAL PROC
        MOV DI,OFFSET DIGITS_END
        MOV CX,#10
NEXT_DIGIT:
        XOR DX,DX
        DIV CX
        ADD DL,'0'
        DEC DI
        MOV [DI],DL
        OR AX,AX
        JNZ NEXT_DIGIT
        MOV DX,DI
        MOV AH,PRINT
        INT DOS
        RET

[CASE EXACT]
GREETING DATA
        DB "Hello from Morvek!",0D,0A
GREETING_LEN EQU $-GREETING
SUM_TEXT DATA
        DB "The table adds up to $"
[CASE UPPER]
TABLE:  DW #10,#20,#30,#40,#50
TABLE_END:
TOTAL:  DW 0
DIGITS: DB 5 DUP (?)            ; the widest word, 65535, has five digits
DIGITS_END:
        DB 0D,0A,"$"
