// shot_check: reads what a scripted run of larkspire printed beside its screenshots and
// checks each PNG for what a player must see there: the cloth green where the scene
// says the bare cloth is, each ball in its own colour at its projected centre, the
// result panel drawn over the table.
//
//   shot_check LOG home.png aim.png replay.png result.png
//   shot_check --mirror LOG ...     every printed position turned half a turn about the
//                                   image's centre: must fail (the checker's own control)
//
// LOG holds the game's stdout: "screenshot: FILE (...)" starts a frame; the "cloth X Y",
// "ball NAME X Y R" and "rect NAME X Y W H" lines after it describe that frame in the
// PNG's pixels (top-left origin). Every FILE named on the command line must appear and
// get at least one check. Exit 0 when every check holds, 1 otherwise, 2 on bad input.
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Rgb {
    float r = 0, g = 0, b = 0;
};

std::ostream& operator<<(std::ostream& o, const Rgb& c) {
    return o << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

struct Png {
    int width = 0, height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};

    bool Load(const std::string& file) {
        int channels = 0;
        pixels.reset(stbi_load(file.c_str(), &width, &height, &channels, 3));
        return pixels != nullptr;
    }
    // Mean over the pixels within `radius` of (x, y) that lie in the image.
    Rgb Mean(float x, float y, float radius) const {
        Rgb sum;
        int n = 0;
        const int r = static_cast<int>(radius);
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const int px = static_cast<int>(x) + dx, py = static_cast<int>(y) + dy;
                if (dx * dx + dy * dy > radius * radius + 0.5f || px < 0 || py < 0 || px >= width ||
                    py >= height)
                    continue;
                const unsigned char* p = pixels.get() + (static_cast<size_t>(py) * width + px) * 3;
                sum.r += p[0], sum.g += p[1], sum.b += p[2];
                ++n;
            }
        if (n) sum.r /= n, sum.g /= n, sum.b /= n;
        return sum;
    }
};

// The cloth under the room's light: clearly green. The cloth is (0.018, 0.2, 0.035)
// linear; the factor 1.3 rejects the grey of an undrawn or washed-out table, the brown
// rails and the dark room, and the floor 30 a black frame.
bool IsCloth(const Rgb& c) {
    return c.g > 30.0f && c.g > 1.3f * c.r && c.g > 1.3f * c.b;
}

float Spread(const Rgb& c) {
    return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
}

// Each ball's colour as a test a drawn ball passes and the cloth around it fails. The
// green ball is too like the cloth to tell by a threshold: it only has to be drawn at all
// (not the room's near-black).
bool LooksLike(const std::string& ball, const Rgb& c, const Rgb& cloth) {
    const float distance = std::abs(c.r - cloth.r) + std::abs(c.g - cloth.g) + std::abs(c.b - cloth.b);
    if (ball == "WhiteBall") return std::min({c.r, c.g, c.b}) > 110.0f && Spread(c) < 70.0f;
    // Black with its highlight averages 25 to 50; 90 still rejects the cloth (green
    // about 100) and every other ball.
    if (ball == "BlackBall")
        return std::max({c.r, c.g, c.b}) < 90.0f && Spread(c) < 30.0f && distance > 40.0f;
    if (ball == "RedBall") return c.r > 60.0f && c.r > 1.8f * c.g && c.r > 1.8f * c.b;
    if (ball == "YellowBall") return c.r > 100.0f && c.g > 70.0f && c.b < 0.6f * c.g;
    if (ball == "BrownBall") return c.r > c.g && c.g > c.b && c.r > 1.3f * c.b && distance > 40.0f;
    if (ball == "BlueBall") return c.b > 1.3f * c.r && c.b > c.g;
    if (ball == "PinkBall") return c.r > 120.0f && c.r > 1.2f * c.g && c.b > 0.8f * c.g;
    if (ball == "GreenBall") return c.g > 30.0f;
    return false;
}

struct Checker {
    bool mirror = false;
    int failures = 0;
    std::map<std::string, int> checks; // per screenshot
    std::string file;
    Png png;
    int clothSeen = 0, clothGreen = 0;
    Rgb clothSum;

    void Fail(const std::string& what) {
        std::cout << "FAIL " << file << ": " << what << "\n";
        ++failures;
    }
    void Place(float& x, float& y) const {
        if (mirror) x = png.width - 1 - x, y = png.height - 1 - y;
    }
    Rgb Cloth() const {
        if (clothGreen == 0) return {20, 90, 30};
        return {clothSum.r / clothGreen, clothSum.g / clothGreen, clothSum.b / clothGreen};
    }

    // The cloth verdict of a frame: most of its bare-cloth points are green. A few may
    // fall under a label, the cue or an assist line, so not all; 80 % still fails a
    // table drawn in the wrong place, an undrawn table and a picture flipped upside down.
    void EndFrame() {
        if (file.empty() || clothSeen == 0) return;
        ++checks[file];
        std::cout << file << ": " << clothGreen << " of " << clothSeen << " bare-cloth points green, mean "
                  << Cloth() << "\n";
        if (clothSeen < 5)
            Fail("only " + std::to_string(clothSeen) + " cloth points printed; too few to judge");
        if (clothGreen * 5 < clothSeen * 4) Fail("the cloth is not green where the scene puts it");
    }

    void Line(const std::string& text) {
        std::istringstream in(text);
        std::string word;
        in >> word;
        if (word == "screenshot:") {
            EndFrame();
            in >> file;
            clothSeen = clothGreen = 0;
            clothSum = {};
            if (!png.Load(file)) {
                Fail("cannot be read");
                file.clear();
            }
            return;
        }
        if (file.empty()) return;
        float x = 0, y = 0;
        if (word == "cloth") {
            in >> x >> y;
            Place(x, y);
            const Rgb c = png.Mean(x, y, 1.5f);
            ++clothSeen;
            if (IsCloth(c)) {
                ++clothGreen;
                clothSum.r += c.r, clothSum.g += c.g, clothSum.b += c.b;
            }
        } else if (word == "ball") {
            std::string name;
            float radius = 0;
            in >> name >> x >> y >> radius;
            Place(x, y);
            // Under 3 pixels across a ball is a few blended pixels: nothing to judge.
            if (radius < 3.0f) return;
            // The inner half of the disc: clear of the edge's blend with the cloth and of
            // the contact shadow, so a ball drawn a radius off its place fails.
            const Rgb c = png.Mean(x, y, radius * 0.5f);
            ++checks[file];
            std::cout << file << ": " << name << " at (" << x << ", " << y << ") r " << radius << ": " << c
                      << "\n";
            if (!LooksLike(name, c, Cloth())) Fail(name + " is not drawn where the scene puts it");
        } else if (word == "rect") {
            std::string name;
            float w = 0, h = 0;
            in >> name >> x >> y >> w >> h;
            if (mirror) x = png.width - x - w, y = png.height - y - h;
            CheckPanel(name, x, y, w, h);
        }
    }

    // A panel is drawn over the table: a see-through dark fill, so the cloth behind it
    // is dimmed, never at its own brightness (green above 60 where the bare cloth
    // here is about 100), and most of the grid inside shares one even fill that is not
    // the cloth (the text is thin). A green button on the panel may pass for lit cloth,
    // hence a quarter, not none: a result that never opened leaves the lit table under
    // about half the grid, and a panel drawn somewhere else fails the fill.
    void CheckPanel(const std::string& name, float x, float y, float w, float h) {
        ++checks[file];
        int samples = 0, litCloth = 0;
        std::vector<Rgb> colours;
        for (int i = 1; i < 10; ++i)
            for (int j = 1; j < 10; ++j) {
                const Rgb c = png.Mean(x + w * i / 10.0f, y + h * j / 10.0f, 1.5f);
                ++samples;
                if (IsCloth(c) && c.g > 60.0f) ++litCloth;
                colours.push_back(c);
            }
        // The most common colour (within 12 per channel) and how many share it.
        size_t best = 0;
        Rgb mode;
        for (const Rgb& a : colours) {
            const size_t n = std::count_if(colours.begin(), colours.end(), [&](const Rgb& b) {
                return std::abs(a.r - b.r) < 12 && std::abs(a.g - b.g) < 12 && std::abs(a.b - b.b) < 12;
            });
            if (n > best) best = n, mode = a;
        }
        std::cout << file << ": " << name << " " << w << " x " << h << " at (" << x << ", " << y
                  << "): " << litCloth << " of " << samples << " samples lit cloth, " << best
                  << " share the fill " << mode << "\n";
        if (w < 20 || h < 20) Fail(name + " is too small to be the panel");
        if (litCloth * 4 > samples) Fail(name + ": the lit table shows where the panel should be");
        if (best * 5 < colours.size() * 2 || IsCloth(mode))
            Fail(name + ": no even fill; the panel is not drawn");
    }
};

} // namespace

int main(int argc, char** argv) {
    Checker checker;
    int at = 1;
    if (at < argc && std::string(argv[at]) == "--mirror") checker.mirror = true, ++at;
    if (argc - at < 2) {
        std::cerr << "usage: shot_check [--mirror] LOG PNG...\n";
        return 2;
    }
    std::ifstream log(argv[at]);
    if (!log) {
        std::cerr << "shot_check: " << argv[at] << " cannot be read\n";
        return 2;
    }
    for (std::string line; std::getline(log, line);)
        checker.Line(line);
    checker.EndFrame();
    for (int i = at + 1; i < argc; ++i) {
        const std::string want = argv[i];
        if (checker.checks[want] == 0) {
            std::cout << "FAIL " << want << ": no screenshot with anything to check\n";
            ++checker.failures;
        }
    }
    std::cout << (checker.failures ? "shot_check: " + std::to_string(checker.failures) + " failed\n"
                                   : std::string("shot_check: every check holds\n"));
    return checker.failures ? 1 : 0;
}
