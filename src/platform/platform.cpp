// Defines one global integer, set to zero, and nothing else.
int vexa_platform_placeholder = 0;
