/* Augments the linker's default layout of the program (INSERT keeps the
   rest of it): the code that a normal run never reaches is placed after
   all the other code, so that the pages the kernel maps around each page
   fault of a normal run hold none of it. The files named here serve other
   pictures than the usual frames and the built-in icon, --watch and colour
   management. A file named here that a run does use costs memory, never
   correctness; so does one missing here. */
SECTIONS
{
    .text.cold :
    {
        /* Functions GCC marks or deems cold, and the cold parts of others. */
        *(.text.unlikely .text.*_unlikely .text.unlikely.*)
        *libbmp.a:channel_scale.cpp.o(.text)
        *libbmp.a:huffman*.cpp.o(.text)
        *libbmp.a:indexed_rows.cpp.o(.text)
        *libbmp.a:linear64.cpp.o(.text)
        *libbmp.a:palette.cpp.o(.text)
        *libbmp.a:rle*.cpp.o(.text)
        *libcolour.a:calibrated.cpp.o(.text)
        *libcolour.a:lcms_library.cpp.o(.text)
        *libcolour.a:lcms_session.cpp.o(.text)
        *libcolour.a:profile.cpp.o(.text)
        *libcolour.a:transform.cpp.o(.text)
        *libui.a:EmbeddedStream.cpp.o(.text)
        *libui.a:EmptyCaption.cpp.o(.text)
        *libui.a:Exceptions.cpp.o(.text)
        *libui.a:JpegStream.cpp.o(.text)
        *libui.a:PngStream.cpp.o(.text)
        *libui.a:StreamOutcome.cpp.o(.text)
        *FrameReload.cpp.o(.text)
        *FrameWatcher.cpp.o(.text)
    }
}
INSERT AFTER .text;
