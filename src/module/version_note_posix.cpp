// The module's version in an ELF note of its own (owner "Durvex", type 1, the version text), so
// that a host or a tool can tell which build it loaded without calling into it. The Windows DLL
// carries the same numbers in its version resource.
#if !defined(DURVEX_VERSION_TEXT)
#error DURVEX_VERSION_TEXT must be defined by the build
#endif

#define DURVEX_NOTE_STRING2(x) #x
#define DURVEX_NOTE_STRING(x) DURVEX_NOTE_STRING2(x)

// namesz 7 ("Durvex" and its NUL), descsz: the version text with its NUL, padded to 4 bytes.
asm(".pushsection .note.durvex.version,\"a\",@note\n"
    ".balign 4\n"
    ".long 7\n"
    ".long 2f - 1f\n"
    ".long 1\n"
    ".asciz \"Durvex\"\n"
    ".balign 4\n"
    "1: .asciz \"" DURVEX_NOTE_STRING(DURVEX_VERSION_TEXT) "\"\n"
    "2: .balign 4\n"
    ".popsection\n");
