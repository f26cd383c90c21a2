// Must not compile in a parent project: the program's own headers are not part of the library.
#include "report.hpp"

int main() { return 0; }
