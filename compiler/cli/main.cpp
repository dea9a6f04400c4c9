// morvek-asm: the command-line front end of the compile driver.
int main() { return 0; }
