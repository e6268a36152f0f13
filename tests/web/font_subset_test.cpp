// The browser build's font, cut to the game's characters by web/subset-font.sh (the
// same script the web build runs), held to the whole font the desktop uses: the atlas
// baked from it must be the desktop's, pixel for pixel, and every character any text
// of the game is written with must be in it. A text that gains a character outside the
// cut (an arrow, a curly quote) fails here, naming the file and line, instead of
// drawing as '?' in the browser only.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "render/gl_renderer.h"
#include "render/text_atlas.h"

namespace {

namespace fs = std::filesystem;

// The sources' root, from this file's path. Ninja compiles in the build folder, so a
// relative __FILE__ is taken from there: the test program's folder's parent.
fs::path SourceRoot() {
    fs::path file(__FILE__);
    if (file.is_relative()) file = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / file;
    return fs::weakly_canonical(file).parent_path().parent_path().parent_path();
}
const fs::path kRoot = SourceRoot();

// ---- String literals of C++ source, as the compiler reads them -------------------------

struct Literal {
    std::string bytes; // UTF-8, escapes decoded
    int line;
};

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Every string literal outside comments and character literals: "\xC2\xB1", u8"°",
// "\u2014", R"(...)" and adjacent pieces alike (each piece on its own).
std::vector<Literal> StringLiterals(const std::string& src) {
    std::vector<Literal> out;
    int line = 1;
    std::size_t i = 0;
    const std::size_t n = src.size();
    auto at = [&](std::size_t k) { return k < n ? src[k] : '\0'; };
    while (i < n) {
        const char c = src[i];
        if (c == '\n') {
            ++line, ++i;
        } else if (c == '/' && at(i + 1) == '/') {
            while (i < n && src[i] != '\n')
                ++i;
        } else if (c == '/' && at(i + 1) == '*') {
            for (i += 2; i < n && !(src[i] == '*' && at(i + 1) == '/'); ++i)
                if (src[i] == '\n') ++line;
            i += 2;
        } else if (c == '\'') {
            // A character literal; a digit separator (1'000) has a digit before it.
            if (i > 0 && IsHex(src[i - 1]) && IsHex(at(i + 1))) {
                ++i;
                continue;
            }
            for (++i; i < n && src[i] != '\''; ++i)
                if (src[i] == '\\') ++i;
            ++i;
        } else if (c == 'R' && at(i + 1) == '"') {
            const std::size_t open = src.find('(', i + 2);
            const std::string close = ")" + src.substr(i + 2, open - i - 2) + "\"";
            const std::size_t end = src.find(close, open);
            Literal l{src.substr(open + 1, end - open - 1), line};
            for (char k : l.bytes)
                if (k == '\n') ++line;
            out.push_back(l);
            i = end + close.size();
        } else if (c == '"') {
            Literal l{{}, line};
            for (++i; i < n && src[i] != '"'; ++i) {
                if (src[i] != '\\') {
                    l.bytes.push_back(src[i]);
                    continue;
                }
                const char e = at(++i);
                if (e == 'x') {
                    std::uint32_t v = 0;
                    while (IsHex(at(i + 1)))
                        v = v * 16 +
                            static_cast<std::uint32_t>(std::stoi(std::string(1, src[++i]), nullptr, 16));
                    l.bytes.push_back(static_cast<char>(v)); // a byte of the UTF-8 text
                } else if (e == 'u' || e == 'U') {
                    const int digits = e == 'u' ? 4 : 8;
                    AppendUtf8(l.bytes, static_cast<std::uint32_t>(
                                            std::stoul(src.substr(i + 1, digits), nullptr, 16)));
                    i += static_cast<std::size_t>(digits);
                } else if (e >= '0' && e <= '7') {
                    std::uint32_t v = static_cast<std::uint32_t>(e - '0');
                    for (int k = 0; k < 2 && at(i + 1) >= '0' && at(i + 1) <= '7'; ++k)
                        v = v * 8 + static_cast<std::uint32_t>(src[++i] - '0');
                    l.bytes.push_back(static_cast<char>(v));
                } else {
                    static const std::map<char, char> kSimple{{'n', '\n'}, {'t', '\t'}, {'r', '\r'},
                                                              {'a', '\a'}, {'b', '\b'}, {'f', '\f'},
                                                              {'v', '\v'}};
                    const auto it = kSimple.find(e);
                    l.bytes.push_back(it != kSimple.end() ? it->second : e);
                }
            }
            ++i;
            out.push_back(l);
        } else {
            ++i;
        }
    }
    return out;
}

// The characters a text draws (control characters such as '\n' draw nothing).
std::vector<std::uint32_t> DrawnCodepoints(const std::string& utf8) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::uint32_t cp = render::NextCodepoint(utf8, i);
        if (cp >= 0x20 && cp != 0x7F) out.push_back(cp);
    }
    return out;
}

TEST(FontSubsetLiterals, ReadsEveryWayATextIsWritten) {
    struct Case {
        const char* what;
        const char* source;
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        {"hex escapes spelling UTF-8", R"(f("\xC2\xB1" "2\xC2\xB0");)", {0xB1, '2', 0xB0}},
        {"a UTF-8 literal", "x = u8\"\xE2\x80\x94\";", {0x2014}},
        {"a universal character name", R"(x = "\u2192";)", {0x2192}},
        {"a raw string", "x = R\"t(a\"\xC3\x97)t\";", {'a', '"', 0xD7}},
        {"an escaped quote does not end the text", R"(x = "a\"b";)", {'a', '"', 'b'}},
        {"comments are not texts", "// \xC3\x97 \n /* \"\xC2\xB2\" */ x = \"ok\";", {'o', 'k'}},
        {"character literals and digit separators are not texts", "c = '\"'; n = 1'000; s = \"k\";", {'k'}},
        {"an octal escape", R"(x = "\101";)", {'A'}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> got;
        for (const Literal& l : StringLiterals(c.source))
            for (std::uint32_t cp : DrawnCodepoints(l.bytes))
                got.push_back(cp);
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

// ---- The cut font against the whole one -----------------------------------------------

class FontSubset : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_Dir = fs::path(::testing::TempDir()) / ("larkspire-font-" + std::to_string(::getpid()));
        fs::create_directories(s_Dir);
        s_Subset = s_Dir / "font.ttf";
        const std::string command = "bash '" + (kRoot / "web/subset-font.sh").string() + "' '" +
                                    render::GlRenderer::kDefaultFont + "' '" + s_Subset.string() + "'";
        s_Status = std::system(command.c_str());
    }
    static void TearDownTestSuite() { fs::remove_all(s_Dir); }

    void SetUp() override {
        ASSERT_EQ(s_Status, 0)
            << "web/subset-font.sh failed (is python3-fonttools installed? scripts/install-deps.sh)";
        std::string why;
        ASSERT_TRUE(m_Whole.Load(render::GlRenderer::kDefaultFont, why)) << why;
        ASSERT_TRUE(m_Cut.Load(s_Subset.string(), why)) << why;
    }

    static inline fs::path s_Dir, s_Subset;
    static inline int s_Status = -1;
    render::TextAtlas m_Whole, m_Cut;
};

TEST_F(FontSubset, IsSmallAndBakesTheDesktopsAtlas) {
    // The point of the cut: the whole font is ~740 KB; a cut that kept most of it would
    // undo the download's saving.
    EXPECT_LT(fs::file_size(s_Subset), 64u * 1024) << s_Subset;
    EXPECT_LT(fs::file_size(s_Subset) * 10, fs::file_size(render::GlRenderer::kDefaultFont));
    // The same glyphs, outlines and metrics: the same atlas bytes. A character the cut
    // lost is left out of the atlas and moves every glyph packed after it.
    EXPECT_TRUE(m_Whole.pixels() == m_Cut.pixels()) << "the atlas baked from the cut font differs";
    EXPECT_EQ(m_Whole.Ascent(48.0f), m_Cut.Ascent(48.0f));
    EXPECT_EQ(m_Whole.Descent(48.0f), m_Cut.Descent(48.0f));
    EXPECT_EQ(m_Whole.LineHeight(48.0f, 1.0f), m_Cut.LineHeight(48.0f, 1.0f));
    for (std::uint32_t cp = 0x20; cp < 0x3000; ++cp)
        ASSERT_EQ(m_Whole.Has(cp), m_Cut.Has(cp)) << "U+" << std::hex << cp;
    const std::string sample = "Pot angle \xC2\xB1"
                               "2.5\xC2\xB0 \xE2\x80\x94 Good 85% \xE2\x80\xA6";
    EXPECT_EQ(m_Whole.LineWidth(sample, 36.0f), m_Cut.LineWidth(sample, 36.0f));
}

TEST_F(FontSubset, HoldsEveryCharacterTheGamesTextsUse) {
    // Outside the cut, as a check that Has tells: an arrow is in the whole font only.
    EXPECT_FALSE(m_Cut.Has(0x2192));
    std::map<std::uint32_t, std::string> missing; // code point -> where first used
    int texts = 0, beyondAscii = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / "src")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        // The app layer's strings are the command line, script files and what goes to
        // the terminal (a script's byte-order mark among them); it sets no text on screen.
        if (fs::relative(entry.path(), kRoot / "src").begin()->string() == "app") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream buf;
        buf << in.rdbuf();
        for (const Literal& l : StringLiterals(buf.str())) {
            ++texts;
            for (std::uint32_t cp : DrawnCodepoints(l.bytes)) {
                if (cp >= 0x80) ++beyondAscii;
                if (!m_Cut.Has(cp))
                    missing.emplace(cp, fs::relative(entry.path(), kRoot).string() + ":" +
                                            std::to_string(l.line));
            }
        }
    }
    // The scan read the game's texts: thousands of literals, ± and ° among them.
    EXPECT_GT(texts, 1000);
    EXPECT_GT(beyondAscii, 0);
    for (const auto& [cp, where] : missing)
        ADD_FAILURE()
            << where << " uses U+" << std::hex << std::uppercase << cp
            << ", which the browser's font lacks: add it to web/subset-font.sh and render/text_atlas.cpp's "
               "ranges, or write the text without it";
}

} // namespace
