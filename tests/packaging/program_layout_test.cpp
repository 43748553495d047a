// The program's file as linked: its segments aligned to the 64 KB windows
// that the kernel maps around a page fault, its relative relocations packed,
// the code a normal run executes first in a segment of its own, the code of
// the files that a normal run never reaches after all the other code, and the
// read-only data beside the loader's tables. A pattern of the linker script
// that stops matching (a file or a function renamed, another naming of object
// files, a list of executed code gone stale) would go unnoticed otherwise, as
// it costs only memory.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <elf.h>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kFaultAroundWindow = 64 * 1024;
// Where the program's layout follows what GCC makes of the code: the name
// of main's section, constants computed at compile time, rounding expanded
// inline.
constexpr bool kBuiltByGcc = ANIM_BUILT_BY_GCC;

// The parts of an ELF64 file the checks read, each bounds-checked.
class ElfFile
{
public:
    explicit ElfFile(const char *path)
    {
        std::ifstream in(path, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), {});
    }

    template <typename T> std::optional<T> At(std::uint64_t offset) const
    {
        if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T))
            return std::nullopt;
        T value;
        std::memcpy(&value, bytes_.data() + offset, sizeof(T));
        return value;
    }

    std::optional<Elf64_Ehdr> Header() const
    {
        auto header = At<Elf64_Ehdr>(0);
        if (!header || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 ||
            header->e_ident[EI_CLASS] != ELFCLASS64)
            return std::nullopt;
        return header;
    }

    std::vector<Elf64_Phdr> Segments() const
    {
        std::vector<Elf64_Phdr> segments;
        const auto header = Header();
        for (unsigned i = 0; header && i < header->e_phnum; ++i)
            if (auto segment = At<Elf64_Phdr>(header->e_phoff + i * sizeof(Elf64_Phdr)))
                segments.push_back(*segment);
        return segments;
    }

    std::vector<Elf64_Shdr> Sections() const
    {
        std::vector<Elf64_Shdr> sections;
        const auto header = Header();
        for (unsigned i = 0; header && i < header->e_shnum; ++i)
            if (auto section = At<Elf64_Shdr>(header->e_shoff + i * sizeof(Elf64_Shdr)))
                sections.push_back(*section);
        return sections;
    }

    // A NUL-terminated string at `offset` into the section `table`.
    std::string String(const Elf64_Shdr &table, std::uint64_t offset) const
    {
        std::string text;
        for (std::uint64_t at = table.sh_offset + offset;
             offset < table.sh_size && at < bytes_.size() && bytes_[at] != '\0'; ++at, ++offset)
            text += bytes_[at];
        return text;
    }

    std::optional<Elf64_Shdr> Section(const std::string &name) const
    {
        const auto header = Header();
        const auto sections = Sections();
        if (!header || header->e_shstrndx >= sections.size())
            return std::nullopt;
        for (const Elf64_Shdr &section : sections)
            if (String(sections[header->e_shstrndx], section.sh_name) == name)
                return section;
        return std::nullopt;
    }

    // The address of the first function whose readable name starts with
    // `prefix`, its own code rather than a part split off it.
    std::optional<std::uint64_t> FunctionAddress(const std::string &prefix) const
    {
        return SymbolAddress(prefix, STT_FUNC);
    }

    std::optional<std::uint64_t> ObjectAddress(const std::string &prefix) const
    {
        return SymbolAddress(prefix, STT_OBJECT);
    }

    // The names of the symbols the program takes from the libraries.
    std::vector<std::string> Imports() const
    {
        std::vector<std::string> names;
        const auto symbols = Section(".dynsym");
        const auto sections = Sections();
        if (!symbols || symbols->sh_link >= sections.size())
            return names;
        for (std::uint64_t at = 0; at + sizeof(Elf64_Sym) <= symbols->sh_size;
             at += sizeof(Elf64_Sym)) {
            const auto symbol = At<Elf64_Sym>(symbols->sh_offset + at);
            if (symbol && symbol->st_shndx == SHN_UNDEF && symbol->st_name != 0)
                names.push_back(String(sections[symbols->sh_link], symbol->st_name));
        }
        return names;
    }

private:
    std::optional<std::uint64_t> SymbolAddress(const std::string &prefix, unsigned type) const
    {
        const auto symbols = Section(".symtab");
        const auto sections = Sections();
        if (!symbols || symbols->sh_link >= sections.size())
            return std::nullopt;
        for (std::uint64_t at = 0; at + sizeof(Elf64_Sym) <= symbols->sh_size;
             at += sizeof(Elf64_Sym)) {
            const auto symbol = At<Elf64_Sym>(symbols->sh_offset + at);
            if (!symbol || ELF64_ST_TYPE(symbol->st_info) != type || symbol->st_value == 0)
                continue;
            // The cold part of a function, split off by the compiler, is a
            // symbol of its own: "f.cold", or "f(...) [clone .cold]".
            const std::string name = Readable(String(sections[symbols->sh_link], symbol->st_name));
            const bool part = name.ends_with(".cold") || name.ends_with("[clone .cold]");
            if (name.starts_with(prefix) && !part)
                return symbol->st_value;
        }
        return std::nullopt;
    }

    static std::string Readable(const std::string &name)
    {
        int status = 0;
        const std::unique_ptr<char, decltype(&std::free)> readable(
            abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), &std::free);
        return status == 0 && readable ? std::string(readable.get()) : name;
    }

    std::vector<char> bytes_;
};

bool Holds(const Elf64_Shdr &section, std::uint64_t address)
{
    return address >= section.sh_addr && address - section.sh_addr < section.sh_size;
}

TEST(ProgramLayout, EverySegmentIsAlignedToTheFaultAroundWindow)
{
    const ElfFile program(ANIM_PROGRAM);
    ASSERT_TRUE(program.Header()) << ANIM_PROGRAM << " is no ELF64 file";
    int loaded = 0;
    for (const Elf64_Phdr &segment : program.Segments()) {
        if (segment.p_type != PT_LOAD)
            continue;
        ++loaded;
        EXPECT_GE(segment.p_align, kFaultAroundWindow) << "segment at " << segment.p_vaddr;
        EXPECT_EQ(segment.p_vaddr % kFaultAroundWindow, segment.p_offset % kFaultAroundWindow);
    }
    EXPECT_GT(loaded, 0);
}

TEST(ProgramLayout, RelativeRelocationsArePacked)
{
    const ElfFile program(ANIM_PROGRAM);
    bool packed = false;
    for (const Elf64_Phdr &segment : program.Segments()) {
        if (segment.p_type != PT_DYNAMIC)
            continue;
        for (std::uint64_t at = 0; at + sizeof(Elf64_Dyn) <= segment.p_filesz;
             at += sizeof(Elf64_Dyn)) {
            const auto entry = program.At<Elf64_Dyn>(segment.p_offset + at);
            packed = packed || (entry && entry->d_tag == DT_RELR);
        }
    }
    EXPECT_TRUE(packed) << "no DT_RELR in " << ANIM_PROGRAM;
}

// The loadable segment that holds `address`.
std::optional<Elf64_Phdr> SegmentHolding(const ElfFile &program, std::uint64_t address)
{
    for (const Elf64_Phdr &segment : program.Segments())
        if (segment.p_type == PT_LOAD && address >= segment.p_vaddr &&
            address - segment.p_vaddr < segment.p_memsz)
            return segment;
    return std::nullopt;
}

TEST(ProgramLayout, ExecutedCodeEndsItsSegment)
{
    const ElfFile program(ANIM_PROGRAM);
    const auto hot = program.Section(".text.hot");
    const auto text = program.Section(".text");
    ASSERT_TRUE(hot && text) << "no .text.hot or .text in " << ANIM_PROGRAM;
    const auto segment = SegmentHolding(program, hot->sh_addr);
    ASSERT_TRUE(segment);
    EXPECT_EQ(segment->p_vaddr + segment->p_memsz, hot->sh_addr + hot->sh_size)
        << "the segment of the executed code goes on after it";
    EXPECT_FALSE(SegmentHolding(program, text->sh_addr)->p_vaddr == segment->p_vaddr);
}

TEST(ProgramLayout, ReadOnlyDataLiesWithTheLoadersTables)
{
    const ElfFile program(ANIM_PROGRAM);
    const auto data = program.Section(".rodata.first");
    const auto symbols = program.Section(".dynsym");
    const auto unwinding = program.Section(".eh_frame");
    ASSERT_TRUE(data && symbols && unwinding) << "no .rodata.first, .dynsym or .eh_frame";
    const auto segment = SegmentHolding(program, data->sh_addr);
    ASSERT_TRUE(segment);
    EXPECT_EQ(SegmentHolding(program, symbols->sh_addr)->p_vaddr, segment->p_vaddr);
    EXPECT_NE(SegmentHolding(program, unwinding->sh_addr)->p_vaddr, segment->p_vaddr);
    EXPECT_FALSE(program.Section(".rodata"))
        << "read-only data left in the unwinding tables' segment";

    // The constants of a cold file lie apart, out of the loader's windows.
    if (!kBuiltByGcc)
        GTEST_SKIP() << "the table of the 64-bit pixels is made at run time by other compilers";
    const auto cold = program.Section(".rodata.cold");
    ASSERT_TRUE(cold) << "no .rodata.cold in " << ANIM_PROGRAM;
    const auto table = program.ObjectAddress("bmp::(anonymous namespace)::tables()::t");
    ASSERT_TRUE(table) << "no table of the 64-bit pixels";
    EXPECT_TRUE(Holds(*cold, *table));
    EXPECT_NE(SegmentHolding(program, cold->sh_addr)->p_vaddr, segment->p_vaddr);
}

// Plain Qt's window calls no rounding function of libm, and each would
// bring a 64 KB window of libm into memory; code optimised for size calls
// them where faster code expands them inline.
TEST(ProgramLayout, NoRoundingFunctionOfLibmIsCalled)
{
    if (!kBuiltByGcc)
        GTEST_SKIP() << "other compilers call libm's rounding at any optimisation level";
    const ElfFile program(ANIM_PROGRAM);
    const auto imports = program.Imports();
    ASSERT_FALSE(imports.empty()) << "no imports read from " << ANIM_PROGRAM;
    for (const char *function : {"floor", "ceil", "trunc", "round", "rint", "nearbyint"})
        for (const std::string suffix : {"", "f", "l"})
            EXPECT_EQ(std::find(imports.begin(), imports.end(), function + suffix), imports.end())
                << function + suffix;
}

TEST(ProgramLayout, EachFunctionLiesWithItsKind)
{
    const ElfFile program(ANIM_PROGRAM);
    const auto hot = program.Section(".text.hot");
    const auto text = program.Section(".text");
    const auto cold = program.Section(".text.cold");
    ASSERT_TRUE(hot && text && cold) << "no .text.hot, .text or .text.cold in " << ANIM_PROGRAM;
    EXPECT_GE(cold->sh_addr, text->sh_addr + text->sh_size);

    // A function of each kind of cold file; the start, the reading of the
    // frames and the tick, which every run goes through, and the decoder's
    // rows for AVX-512, which the run that lists the executed code cannot
    // take, nor other paths that vary from run to run. One of those outside the executed code means
    // that the list (app/executed_code.ld) has gone stale: it is written again by
    // bench/startup/executed-code-pages --layout.
    struct Case
    {
        const char *function;
        const Elf64_Shdr &section;
    };
    const Case cases[] = {
        {"bmp::decodeRle8(", *cold},
        {"bmp::decodeHuffman1D(", *cold},
        {"colour::convertToSRgb(", *cold},
        {"DecodePngStream(", *cold},
        {"DecodeJpegStream(", *cold},
        {"LoadJpegLibrary(", *cold},
        {"FrameWatcher::ReadEvents()", *cold},
        {"main", *hot},
        {"TApplication::Initialize()", *hot},
        {"bmp::decode(", *hot},
        {"bmp::parseHeader(", *hot},
        {"TBitmap::LoadFromFile(", *hot},
        {"void bmp::(anonymous namespace)::paired32Wide<", *hot},
        {"bmp::bgr24ShuffleWide(", *hot},
        {"TForm1::T1Timer(", *hot},
        {"TTimer::Expired()", *hot},
        {"X11Presenter::Copy(", *hot},
        // What the listing run may miss, as it depends on the timing of the
        // threads, on the hash tables' seed or on the compiler's flags:
        // placed by patterns.
        {"std::thread::_State_impl<", *hot},
        {"std::__future_base::_Result<bool>::~_Result()", *hot},
        {"QHashPrivate::Data<QHashPrivate::Node<QString, QObject*> >::Bucket::advanceWrapped(",
         *hot},
        {"void QtPrivate::QMovableArrayOps<QString>::emplace<", *hot},
    };
    for (const Case &c : cases) {
        // Only GCC names main's section as the list of executed code does.
        if (!kBuiltByGcc && c.function == std::string("main"))
            continue;
        const auto address = program.FunctionAddress(c.function);
        ASSERT_TRUE(address) << "no function " << c.function;
        EXPECT_TRUE(Holds(c.section, *address)) << c.function;
    }
}

} // namespace
