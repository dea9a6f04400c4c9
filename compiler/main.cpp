// The workbench program; its window and state machine are in compiler/shell/.
int main() { return 0; }
