// larkspire in the browser: the desktop's game session on the page's backends, one frame
// per animation frame. Built only by the web build (scripts/build-web.sh), loaded by
// web/index.html as larkspire.js + larkspire.wasm into a page-filling <canvas id="canvas">.
//
// The page's address may fix the random generator: index.html?seed=7.
// lark_probe() (exported) returns what a test needs to find on screen, as JSON: the
// buttons showing with their rectangles in page pixels, the best score and its save key,
// the counts, the aim's angle (to see how a drag turned it) beside the one that pots, and
// the settings, how the GL context stands (lost now, restored how often), today's Daily
// best, the mode, the shots logged and the Progress window (open, its spread, Export's
// status line).
//
// The Progress screen's Export downloads the shot log as larkspire-shots-YYYY-MM-DD.csv
// (the UTC date): the bytes go to the page as a pointer and a length, never as script
// text, into a Blob behind a temporary <a download>.
//
// A lost WebGL context (phones drop it when the page goes to the background) stops the
// drawing and nothing else: the game goes on, and once the browser restores the context
// the renderer builds its GL objects again and draws the same scene.
#include <cmath>
#include <cstdio>
#include <ctime>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <string>

#include "app/game_session.h"
#include "engine/fp_env.h"
#include "engine/log.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "flow/game_controller.h"
#include "platform/game_services.h"
#include "platform/openal_audio.h"
#include "platform/web_notifications.h"
#include "platform/web_page_input.h"
#include "platform/web_page_services.h"
#include "platform/web_page_storage.h"
#include "platform/web_save_store.h"
#include "player/player_controller.h"
#include "render/gl_renderer.h"
#include "scene/rating_data.h"
#include "settings/player_settings.h"
#include "settings/shot_csv.h"
#include "simulation/snooker_math.h"
#include "training/shot_log.h"

namespace {

constexpr const char* kCanvas = "#canvas";
// The font cut to the game's characters (web/subset-font.sh), embedded by web/Web.cmake
// at this path.
constexpr const char* kFont = "/larkspire/font.ttf";

// Hands `length` bytes at `bytes` to the browser as a download named `name`. 1 when the
// page took it, 0 when the browser refused (no Blob, no document); `why` then holds
// the browser's words (up to whyLength bytes, NUL-terminated).
// clang-format off
EM_JS(int, lark_download, (const char* name, const char* bytes, int length, char* why, int whyLength), {
    try {
        // A copy: the Blob must not see the wasm memory change or grow under it.
        var data = HEAPU8.slice(bytes, bytes + length);
        var url = URL.createObjectURL(new Blob([data], { type: "text/csv;charset=utf-8" }));
        var a = document.createElement("a");
        a.href = url;
        a.download = UTF8ToString(name);
        a.style.display = "none";
        document.body.appendChild(a);
        a.click();
        a.remove();
        // The click has started the download by then; the URL only holds the memory.
        setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
        return 1;
    } catch (e) {
        stringToUTF8(String(e && e.message ? e.message : e), why, whyLength);
        return 0;
    }
});
// clang-format on

// The download's name: the UTC date it was made on.
std::string DownloadName() {
    const auto days = static_cast<std::int32_t>(static_cast<std::int64_t>(std::time(nullptr)) / 86400);
    return "larkspire-shots-" + Veltrane::Snooker::Training::DateOfDays(days) + ".csv";
}

std::string DownloadShots(const Veltrane::Snooker::Training::ShotLog& log) {
    const std::string csv = Veltrane::Snooker::ShotLogCsv(log);
    const std::string name = DownloadName();
    char why[256] = {};
    if (!lark_download(name.c_str(), csv.data(), static_cast<int>(csv.size()), why, sizeof why))
        return "The browser refused the download of " + name + " (" + why +
               "); allow downloads for this page and press Export again";
    return "Downloaded " + std::to_string(log.Size()) + " shots as " + name;
}

// Everything the page keeps alive between frames. Made once and never freed: the page
// ends by being closed.
struct WebApp {
    platform::LocalStorage storage;
    platform::WebSaveStore store{storage};
    platform::LocalGameServices services{store, {scenes::RatingUIData::kLeaderboard}};
    engine::Scene* quitTarget = nullptr;
    platform::WebOsServices os{[this] {
        if (quitTarget) quitTarget->RequestQuit();
    }};
    platform::WebNotifications notes{platform::BrowserNotifier()};
    render::GlRenderer renderer;
    std::unique_ptr<app::GameSession> session;
    platform::OpenAlAudio audio; // after the session: it goes first and detaches
    std::unique_ptr<platform::WebInput> input;
    double lastMs = 0.0;
    bool ended = false;
    bool contextLost = false;
    int contextRestores = 0;
};

WebApp* g_App = nullptr;

std::optional<std::uint32_t> SeedFromAddress() {
    // clang-format off
    const int seed = EM_ASM_INT({
        var s = new URLSearchParams(window.location.search).get("seed");
        if (s === null || !/^[0-9]{1,9}$/.test(s)) return -1;
        return parseInt(s, 10);
    });
    // clang-format on
    if (seed < 0) return std::nullopt;
    return static_cast<std::uint32_t>(seed);
}

bool OpenContext(std::string& why) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2; // WebGL 2 = GLES 3.0, what the renderer's shaders are written for
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.antialias = EM_TRUE;
    attrs.premultipliedAlpha = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attrs);
    if (context <= 0) {
        why = "this browser offers no WebGL 2";
        return false;
    }
    emscripten_webgl_make_context_current(context);
    return true;
}

// Returning true calls preventDefault, which tells the browser the page can use the
// context again once it is restored; without it no webglcontextrestored comes.
EM_BOOL OnContextLost(int, const void*, void* p) {
    WebApp& a = *static_cast<WebApp*>(p);
    a.contextLost = true;
    a.renderer.ForgetGpuResources(); // Render draws nothing until the objects are back
    engine::Debug::Log("larkspire: the WebGL context was lost; drawing stops until it comes back");
    return EM_TRUE;
}

void Fail(const std::string& why);

EM_BOOL OnContextRestored(int, const void*, void* p) {
    WebApp& a = *static_cast<WebApp*>(p);
    std::string why;
    if (!a.renderer.RecreateGpuResources(why)) {
        Fail("the WebGL context came back, but the renderer could not be set up again: " + why);
        return EM_TRUE;
    }
    a.contextLost = false;
    ++a.contextRestores;
    engine::Debug::Log("larkspire: the WebGL context is back; drawing again");
    return EM_TRUE;
}

// The page shows its closing message; the game has saved by then.
void End(WebApp& a) {
    if (a.ended) return;
    a.ended = true;
    a.session->Quit();
    if (!a.store.Flush())
        engine::Debug::LogError("larkspire: the settings could not be stored in this browser");
    emscripten_cancel_main_loop();
    // clang-format off
    EM_ASM({
        if (typeof window.larkspireEnded === "function") window.larkspireEnded();
    });
    // clang-format on
}

void Frame(void* p) {
    WebApp& a = *static_cast<WebApp*>(p);
    if (a.ended) return;
    if (a.input->FitCanvas()) a.session->Fit(a.input->width(), a.input->height());
    const double now = emscripten_get_now();
    // A hidden page gets no frames; the first one back is not a long step of the game.
    const float dt = static_cast<float>(std::fmin((now - a.lastMs) / 1000.0, 0.25));
    a.lastMs = now;
    a.session->Frame(dt);
    if (a.session->quitRequested()) End(a);
}

void Fail(const std::string& why) {
    engine::Debug::LogError("larkspire: " + why);
    // clang-format off
    EM_ASM(
        {
            if (typeof window.larkspireFailed === "function") window.larkspireFailed(UTF8ToString($0));
        },
        why.c_str());
    // clang-format on
}

// ---- The probe for tests ---------------------------------------------------------------

void AppendEscaped(std::string& out, const std::string& text) {
    out.push_back('"');
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
}

void AppendButton(std::string& out, const WebApp& a, const char* name, const engine::Button* b) {
    if (!b || !b->gameObject().activeInHierarchy() || !b->IsInteractable()) return;
    const auto* rt = b->gameObject().GetComponent<engine::RectTransform>();
    if (!rt) return;
    const engine::Rect r = rt->screenRect();
    // Canvas pixels from the bottom-left to page pixels from the top-left.
    const double sx = a.input->cssWidth() > 0 ? a.input->cssWidth() / a.input->width() : 1.0;
    const double sy = a.input->cssHeight() > 0 ? a.input->cssHeight() / a.input->height() : 1.0;
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s\"%s\":{\"x\":%.1f,\"y\":%.1f,\"w\":%.1f,\"h\":%.1f}",
                  out.back() == '{' ? "" : ",", name, r.x * sx, (a.input->height() - r.y - r.height) * sy,
                  r.width * sx, r.height * sy);
    out += buf;
}

std::string Text(const engine::Text* t) {
    return t ? t->text : std::string();
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* lark_probe() {
    static std::string out;
    out.clear();
    if (!g_App || !g_App->session) return "{}";
    const WebApp& a = *g_App;
    app::WindowedGame& g = a.session->game();
    const scenes::HudScene& h = g.game.hud;
    const scenes::FlowScene& f = g.flow;
    out = "{\"buttons\":{";
    AppendButton(out, a, "start", f.startButton);
    AppendButton(out, a, "lie", h.lieButton);
    AppendButton(out, a, "play", h.playButton);
    AppendButton(out, a, "next", h.nextButton);
    AppendButton(out, a, "retry", h.retryButton);
    AppendButton(out, a, "topView", h.topViewButton);
    AppendButton(out, a, "gameHome", f.gameHomeButton);
    AppendButton(out, a, "resultHome", f.resultHomeButton);
    AppendButton(out, a, "restart", f.restartButton);
    AppendButton(out, a, "quit", f.quitButton);
    AppendButton(out, a, "mute", h.muteToggle.button);
    AppendButton(out, a, "settingsMute", f.settings.muteToggle.button);
    AppendButton(out, a, "daily", f.dailyButton);
    AppendButton(out, a, "progress", f.progress.openButton);
    AppendButton(out, a, "closeProgress", f.progress.closeButton);
    AppendButton(out, a, "exportShots", f.progress.exportButton);
    out += "},\"best\":";
    AppendEscaped(out, Text(f.goodPercentage));
    // The save key the best shown belongs to: the ball, the lie and the game's length.
    out += ",\"bestKey\":";
    AppendEscaped(out, f.controller ? f.controller->GoodSaveKey() : std::string());
    // Today's Daily best on the home screen, the mode (GameMode's value: Daily is 3), the
    // shots logged, and the Progress screen's spread and Export status as drawn.
    out += ",\"dailyBest\":";
    AppendEscaped(out, Text(f.dailyBest));
    out += ",\"mode\":" + std::to_string(f.controller ? static_cast<int>(f.controller->CurrentGameMode) : -1);
    out += ",\"shots\":" + std::to_string(g.game.player ? g.game.player->Shots().Size() : 0);
    out += ",\"progressOpen\":";
    out += f.progress.window && f.progress.window->activeInHierarchy() ? "true" : "false";
    out += ",\"progressSpread\":";
    AppendEscaped(out, f.progress.screen ? Text(f.progress.screen->SpreadText) : std::string());
    out += ",\"exportStatus\":";
    AppendEscaped(out, f.progress.screen ? Text(f.progress.screen->ExportStatus) : std::string());
    out += ",\"balls\":";
    AppendEscaped(out, Text(h.ballCountText));
    out += ",\"good\":";
    AppendEscaped(out, Text(h.goodCountText));
    out += ",\"ok\":";
    AppendEscaped(out, Text(h.okCountText));
    out += ",\"miss\":";
    AppendEscaped(out, Text(h.missCountText));
    out += ",\"resultGood\":";
    AppendEscaped(out, Text(h.goodPercentageText));
    // Not a number would not be JSON; null shows the fault instead.
    const float angle = g.game.player ? g.game.player->CurrentAimAngleWorld : 0.0f;
    // The aim that pots the ball, as the cheat mode would set it: a test aims by touch
    // towards it.
    const float pot =
        g.game.player
            ? Veltrane::Snooker::Physic::SnookerMath::AngleVectorToFloat(g.game.player->RealAimAngleVector)
            : 0.0f;
    char aim[96];
    if (std::isfinite(angle) && std::isfinite(pot))
        std::snprintf(aim, sizeof aim, ",\"aim\":%.9g,\"potAim\":%.9g", static_cast<double>(angle),
                      static_cast<double>(pot));
    else
        std::snprintf(aim, sizeof aim, ",\"aim\":null,\"potAim\":null");
    out += aim;
    out += ",\"muted\":";
    out += f.settings.settings && f.settings.settings->mute ? "true" : "false";
    char size[96];
    std::snprintf(size, sizeof size, ",\"canvas\":{\"w\":%d,\"h\":%d},\"loadedFrom\":%d,\"ended\":%s",
                  a.input->width(), a.input->height(), static_cast<int>(a.store.LoadedFrom()),
                  a.ended ? "true" : "false");
    out += size;
    char gl[64];
    std::snprintf(gl, sizeof gl, ",\"gl\":{\"lost\":%s,\"restores\":%d}}", a.contextLost ? "true" : "false",
                  a.contextRestores);
    out += gl;
    return out.c_str();
}

int main() {
    // As on the desktop: shots replay the same only in this float environment; the game
    // says why and goes on.
    if (std::string why; !engine::CheckFloatEnvironment(why)) engine::Debug::LogError(why);
    g_App = new WebApp;
    WebApp& a = *g_App;
    platform::RequestPersistentStorage();
    std::string why;
    if (!OpenContext(why) || !a.renderer.Init(why, kFont)) {
        Fail(why);
        return 1;
    }
    a.renderer.InstallTextMeasure();
    emscripten_set_webglcontextlost_callback(kCanvas, &a, EM_FALSE, &OnContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, &a, EM_FALSE, &OnContextRestored);

    app::Options options;
    options.seed = SeedFromAddress();
    a.session =
        std::make_unique<app::GameSession>(options, app::SessionBackends{.store = a.store,
                                                                         .services = a.services,
                                                                         .os = a.os,
                                                                         .notifications = a.notes,
                                                                         .exportShots = &DownloadShots});
    engine::Scene& scene = a.session->scene();
    a.quitTarget = &scene;
    scene.AddPhaseHook(engine::FramePhase::PlatformInput,
                       [&a] { a.notes.Update(a.session->scene().time().unscaledDeltaTime); });
    scene.AddPhaseHook(engine::FramePhase::Render,
                       [&a] { a.renderer.Render(a.session->scene(), a.input->width(), a.input->height()); });

    // Input from the page's own events only; the desktop window's mouse is never opened.
    a.input = std::make_unique<platform::WebInput>(kCanvas, a.session->pointers(), scene);
    a.input->onShortcut = [&a](platform::Shortcut s) { a.session->Shortcut(s); };
    // Browsers start sound suspended until the player's first press.
    a.input->onGesture = [] { platform::UnlockWebAudio(); };
    a.input->FitCanvas();
    a.session->Fit(a.input->width(), a.input->height());
    a.session->Start();
    if (a.audio.Open()) a.audio.Attach(scene);

    a.lastMs = emscripten_get_now();
    // clang-format off
    EM_ASM({
        if (typeof window.larkspireStarted === "function") window.larkspireStarted();
    });
    // clang-format on
    // 0: the browser's animation frames. Not an endless loop here: main returns and the
    // runtime stays for the frames.
    emscripten_set_main_loop_arg(&Frame, &a, 0, false);
    return 0;
}
