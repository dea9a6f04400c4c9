; a program that never ends, run in small budgets: the step limit ends it
%include "trailer.mac"
        org 0x100
again:  inc ax
        loop again
        jmp again
        trailer '', '', 8
