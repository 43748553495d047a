/* Augments the linker's default layout of the program (INSERT keeps the
   rest of it). The kernel maps a file's pages 64 KB at a time around each
   page fault, but never past the end of the mapping: so the code that a
   normal run executes is placed first, in a segment of its own that ends
   where it ends, and the code that a normal run never reaches is placed
   after all the other code, where it fills windows of its own that are
   never mapped. A function in the wrong place costs memory, never
   correctness. */
SECTIONS
{
    /* The constants of the cold files listed below, with the tables of the
       other pixel formats, after the unwinding tables: out of memory too. */
    .rodata.cold :
    {
        *libbmp.a:channel_scale.cpp.o(.rodata .rodata.*)
        *libbmp.a:huffman*.cpp.o(.rodata .rodata.*)
        *libbmp.a:indexed_rows.cpp.o(.rodata .rodata.*)
        *libbmp.a:linear64.cpp.o(.rodata .rodata.*)
        *libbmp.a:palette.cpp.o(.rodata .rodata.*)
        *libbmp.a:rle*.cpp.o(.rodata .rodata.*)
        *libcolour.a:calibrated.cpp.o(.rodata .rodata.*)
        *libcolour.a:lcms_library.cpp.o(.rodata .rodata.*)
        *libcolour.a:lcms_session.cpp.o(.rodata .rodata.*)
        *libcolour.a:profile.cpp.o(.rodata .rodata.*)
        *libcolour.a:transform.cpp.o(.rodata .rodata.*)
        *libui.a:EmbeddedStream.cpp.o(.rodata .rodata.*)
        *libui.a:EmptyCaption.cpp.o(.rodata .rodata.*)
        *libui.a:Exceptions.cpp.o(.rodata .rodata.*)
        *libui.a:JpegLibrary.cpp.o(.rodata .rodata.*)
        *libui.a:JpegStream.cpp.o(.rodata .rodata.*)
        *libui.a:PngStream.cpp.o(.rodata .rodata.*)
        *libui.a:StreamOutcome.cpp.o(.rodata .rodata.*)
        *FrameReload.cpp.o(.rodata .rodata.*)
        *FrameWatcher.cpp.o(.rodata .rodata.*)
    }
}
INSERT AFTER .gcc_except_table;

SECTIONS
{
    /* The other constants beside the loader's tables, which every start reads
       whole, rather than in the windows of the unwinding tables, which a
       normal run does not read at all. */
    .rodata.first : { *(.rodata .rodata.* .gnu.linkonce.r.*) }
}
INSERT AFTER .relr.dyn;

SECTIONS
{
    .text.hot :
    {
        /* The start files' code and the run-time processor check. */
        *Scrt1.o(.text .text.*)
        *crti.o(.text .text.*)
        *crtbeginS.o(.text .text.*)
        *libgcc.a:cpuinfo.o(.text .text.*)
        /* The decoder's rows for processors with AVX-512, which the run
           that lists the executed code (under valgrind) cannot take, and
           their checks; of the 16-bit ones those of a small picture. */
        *libbmp.a:direct_rows.cpp.o(.text.*Wide*)
        *libbmp.a:permuted_pixels16.cpp.o(.text.*permutable16* .text.*permuted16Row*
            .text.*permuted16I*Lb0EEE*)
        *libbmp.a:shuffle_rows.cpp.o(.text.*Wide* .text.*wideShuffleSupported*)
        /* The threads' states, futures and promises, released at moments
           that depend on the threads' timing, which under valgrind is
           another. */
        *(.text._ZNSt6thread11_State_impl* .text._ZNSt13__future_base*)
        *(.text._ZNKSt13__future_base*)
        /* Qt's hash tables, whose paths depend on a seed drawn at every
           start, and its lists' element operations, which other compiler
           flags (those of the Debian package) leave out of line where the
           listing run's build inlines them. */
        *(.text._ZN12QHashPrivate* .text._ZNK12QHashPrivate*)
        *(.text._ZN9QtPrivate*ArrayOps*)
        *(.text.hot .text.hot.*)
        /* The functions a normal run executes, listed from such a run. */
        INCLUDE executed_code.ld
    }
    /* An address gap of more than a page ends the segment here: the rest of
       the code starts a segment of its own, 64 KB-aligned like all of them. */
    . = ALIGN(0x10000) + 0x10000;
}
INSERT BEFORE .text;

SECTIONS
{
    .text.cold :
    {
        /* Functions GCC marks or deems cold, and the cold parts of others. */
        *(.text.unlikely .text.*_unlikely .text.unlikely.*)
        /* Files that serve other pictures than the usual frames and the
           built-in icon, --watch and colour management (their constants
           are in .rodata.cold above). */
        *libbmp.a:channel_scale.cpp.o(.text .text.*)
        *libbmp.a:huffman*.cpp.o(.text .text.*)
        *libbmp.a:indexed_rows.cpp.o(.text .text.*)
        *libbmp.a:linear64.cpp.o(.text .text.*)
        *libbmp.a:palette.cpp.o(.text .text.*)
        *libbmp.a:rle*.cpp.o(.text .text.*)
        *libcolour.a:calibrated.cpp.o(.text .text.*)
        *libcolour.a:lcms_library.cpp.o(.text .text.*)
        *libcolour.a:lcms_session.cpp.o(.text .text.*)
        *libcolour.a:profile.cpp.o(.text .text.*)
        *libcolour.a:transform.cpp.o(.text .text.*)
        *libui.a:EmbeddedStream.cpp.o(.text .text.*)
        *libui.a:EmptyCaption.cpp.o(.text .text.*)
        *libui.a:Exceptions.cpp.o(.text .text.*)
        *libui.a:JpegLibrary.cpp.o(.text .text.*)
        *libui.a:JpegStream.cpp.o(.text .text.*)
        *libui.a:PngStream.cpp.o(.text .text.*)
        *libui.a:StreamOutcome.cpp.o(.text .text.*)
        *FrameReload.cpp.o(.text .text.*)
        *FrameWatcher.cpp.o(.text .text.*)
    }
}
INSERT AFTER .text;
