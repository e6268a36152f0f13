// Cost of one frame of the whole game in steady play, headless: the frame loop with its
// UI events, touch, fixed ticks, frame and late-frame calls and routines, on the scene
// the window builds (game, home screen and flow, tutorial, table visuals), no drawing.
// Three kinds of frame: aiming with no input, aiming while a finger drags, and the
// frames of a replay (the struck balls rolling). Each reports its time per frame and
// "allocs/frame", the heap allocations a frame makes (counted by a replaced global
// operator new in this binary; zero is the goal in steady play).
//
//   ./build/larkspire-bench --benchmark_filter=Frame
//
// The renderer's frame of the same scene (aiming, 1280 x 720; the _Phone twins at a
// 390 x 844 phone's framebuffer at device pixel ratio 2, 780 x 1688) on an offscreen EGL
// context, no display needed: BM_DrawLists_Aiming builds the draw lists alone (the walk
// of the scene's meshes and canvases, no GL call); BM_Render_Aiming is the whole Render
// as queued to the driver, so it includes Mesa llvmpipe's work on this thread;
// BM_Render_Aiming_Finished waits for each frame (glFinish), llvmpipe's rasteriser
// threads included. The Render figures are wall-clock time.
//
//   ./build/larkspire-bench --benchmark_filter='DrawLists|Render'
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include <GLES3/gl3.h>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/touch.h"
#include "engine/ui/rect_transform.h"
#include "flow/game_controller.h"
#include "platform/dialogs.h"
#include "platform/game_services.h"
#include "platform/memory_save_store.h"
#include "platform/os_services.h"
#include "render/gl_renderer.h"
#include "render/offscreen_gl.h"
#include "scene/flow_data.h"
#include "scene/hud_data.h"
#include "scene/rating_data.h"
#include "scene/table_visuals.h"
#include "scene/tutorial_data.h"

// ---- Allocation counting, for the whole binary; counts only while g_Counting ----

namespace {
std::atomic<bool> g_Counting{false};
std::atomic<long> g_Allocations{0};

// Called for each counted allocation and never inlined: a debugger's breakpoint on it
// shows where a frame allocates (gdb -ex 'break CountedAllocation' larkspire-bench).
[[gnu::noinline]] void CountedAllocation() {
    asm volatile("");
}

void* Allocate(std::size_t size) {
    if (g_Counting.load(std::memory_order_relaxed)) {
        g_Allocations.fetch_add(1, std::memory_order_relaxed);
        CountedAllocation();
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

namespace Snooker = Veltrane::Snooker;
constexpr float kDt = 1.0f / 60.0f;

// The game as the window builds it, on memory backends, started and flown to the
// table: the player is behind the cue ball of the first attempt.
struct Game {
    Game() {
        store.Save(Snooker::GameController::kTutorialKey, true); // a returning player
        scene.random().Seed(3u);
        g = scenes::BuildGame(scene);
        f = scenes::BuildFlow(scene, g, {store, services, dialogs, os});
        tutorial = scenes::BuildTutorial(scene, g, f);
        scenes::AddTableVisuals(scene, g);
        g.view.viewCamera->SetPixelSize(1280, 720);
        engine::Canvas::SetScreenSize(scene, {1280.0f, 720.0f});
        scene.Start();
        f.startButton->onClick.Invoke();
        Run(3.0f);
    }
    ~Game() { scene.Quit(); }
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += kDt)
            scene.Frame(kDt);
    }
    // A window resized to a phone's: the camera and canvases follow, as the window's do.
    void Resize(int width, int height) {
        g.view.viewCamera->SetPixelSize(width, height);
        engine::Canvas::SetScreenSize(scene, {float(width), float(height)});
    }
    bool Aiming() const {
        return g.player->enabled() &&
               g.view.aimView->m_CurrentObjectLockMode == Snooker::ObjectLockMode::LockOnWhite;
    }

    engine::LogCapture quiet; // the game's info lines stay out of the figures
    platform::MemorySaveStore store;
    platform::HeadlessGameServices services{{scenes::RatingUIData::kLeaderboard}};
    platform::HeadlessDialogs dialogs;
    platform::HeadlessOsServices os;
    engine::Scene scene;
    scenes::GameScene g;
    scenes::FlowScene f;
    scenes::TutorialScene tutorial;
};

void StartCounting() {
    g_Allocations = 0;
    g_Counting = true;
}

void Report(benchmark::State& state, long frames, long allocations) {
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["allocs/frame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    state.counters["time/frame"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Frame_Aiming(benchmark::State& state) {
    Game game;
    if (!game.Aiming()) {
        state.SkipWithError("the game did not reach the aim");
        return;
    }
    game.Run(1.0f); // past the first frames' one-off work
    long frames = 0;
    StartCounting();
    for (auto _ : state) {
        game.scene.Frame(kDt);
        ++frames;
    }
    g_Counting = false;
    Report(state, frames, g_Allocations);
}
BENCHMARK(BM_Frame_Aiming);

// A finger held on the cloth, moving two pixels sideways each frame, back and forth: the
// aim turns every frame and every live measure and label is recomputed.
void BM_Frame_Dragging(benchmark::State& state) {
    Game game;
    if (!game.Aiming()) {
        state.SkipWithError("the game did not reach the aim");
        return;
    }
    engine::TouchInput* touch = game.g.hud.touch;
    engine::Vector2 at{384.0f, 108.0f}; // low on the cloth, clear of the buttons
    touch->FingerDown(0, at);
    game.Run(0.5f);
    long frames = 0;
    float step = 2.0f;
    StartCounting();
    for (auto _ : state) {
        if (at.x > 896.0f || at.x < 384.0f) step = -step;
        at.x += step;
        touch->FingerMove(0, at);
        game.scene.Frame(kDt);
        ++frames;
    }
    g_Counting = false;
    const float aim = game.g.player->CurrentAimAnglePlayer;
    touch->FingerUp(0, at);
    if (aim == 0.0f) state.SkipWithError("the drag never turned the aim");
    Report(state, frames, g_Allocations);
}
BENCHMARK(BM_Frame_Dragging);

// One iteration is one attempt's replay: its 2 s of frames after the strike are timed,
// the buttons and waits around them (Next, Lie, down on the shot, Play) are not.
void BM_Frame_Replay(benchmark::State& state) {
    Game game;
    if (!game.Aiming()) {
        state.SkipWithError("the game did not reach the aim");
        return;
    }
    game.g.player->MaximumBallCount = 1000000; // never the last ball
    const scenes::HudScene& h = game.g.hud;
    long frames = 0, allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (h.nextButton->gameObject().activeInHierarchy()) h.nextButton->onClick.Invoke();
        game.Run(0.1f);
        h.lieButton->onClick.Invoke();
        game.Run(1.1f);
        h.playButton->onClick.Invoke();
        game.Run(Snooker::PlayerController::kReplayDelay); // the balls start to roll
        if (frames == 0) StartCounting();
        const long before = g_Allocations;
        g_Counting = true;
        state.ResumeTiming();
        for (int i = 0; i < 120; ++i)
            game.scene.Frame(kDt);
        state.PauseTiming();
        g_Counting = false;
        allocations += g_Allocations - before;
        frames += 120;
        game.Run(0.2f);
        state.ResumeTiming();
    }
    Report(state, frames, allocations);
}
BENCHMARK(BM_Frame_Replay)->Unit(benchmark::kMillisecond);

// The offscreen context and the renderer, made before the game so that its texts
// measure with the baked font, as in the window. Plain (0 samples) unless asked: the
// renderer's own cost, apart from what multisampling costs the software GL.
struct Drawing {
    Drawing(int w, int h, int samples) : width(w), height(h) {
        ok = gl.Open(width, height, why, render::OffscreenGl::Kind::None, samples) && renderer.Init(why);
        if (ok) renderer.InstallTextMeasure();
    }
    int width, height;
    render::OffscreenGl gl;
    render::GlRenderer renderer; // after the context: its GL names go while it is current
    std::string why;
    bool ok = false;
};

enum class Work { Lists, Render, RenderFinished };

struct FrameSize {
    int width, height;
};
constexpr FrameSize kDesktop{.width = 1280, .height = 720};
constexpr FrameSize kPhone{.width = 780, .height = 1688};

void RenderAiming(benchmark::State& state, Work work, FrameSize size = kDesktop, int samples = 0) {
    Drawing d(size.width, size.height, samples);
    if (!d.ok) {
        state.SkipWithError(d.why.c_str());
        return;
    }
    Game game;
    if (!game.Aiming()) {
        state.SkipWithError("the game did not reach the aim");
        return;
    }
    game.Resize(size.width, size.height);
    game.Run(1.0f);
    d.gl.Bind();
    // The first frames upload and warn once; they are not steady play.
    for (int i = 0; i < 3; ++i)
        d.renderer.Render(game.scene, d.width, d.height);
    glFinish();
    long frames = 0;
    StartCounting();
    for (auto _ : state) {
        if (work == Work::Lists) {
            d.renderer.BuildDrawLists(game.scene);
        } else {
            d.renderer.Render(game.scene, d.width, d.height);
            if (work == Work::RenderFinished) glFinish();
        }
        ++frames;
    }
    g_Counting = false;
    glFinish(); // the queued frames are not left to the next benchmark
    Report(state, frames, g_Allocations);
}

void BM_DrawLists_Aiming(benchmark::State& state) {
    RenderAiming(state, Work::Lists);
}
BENCHMARK(BM_DrawLists_Aiming);

void BM_Render_Aiming(benchmark::State& state) {
    RenderAiming(state, Work::Render);
}
BENCHMARK(BM_Render_Aiming)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Render_Aiming_Finished(benchmark::State& state) {
    RenderAiming(state, Work::RenderFinished);
}
BENCHMARK(BM_Render_Aiming_Finished)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Render_Aiming_Phone(benchmark::State& state) {
    RenderAiming(state, Work::Render, kPhone);
}
BENCHMARK(BM_Render_Aiming_Phone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Render_Aiming_Finished_Phone(benchmark::State& state) {
    RenderAiming(state, Work::RenderFinished, kPhone);
}
BENCHMARK(BM_Render_Aiming_Finished_Phone)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frames into a 4-sample target resolved each frame, as the gallery and the
// pixel tests draw them (a window and WebGL ask their own context for samples).
constexpr int kSamples = render::OffscreenTarget::kDefaultSamples;

void BM_Render_Aiming_Multisampled_Finished(benchmark::State& state) {
    RenderAiming(state, Work::RenderFinished, kDesktop, kSamples);
}
BENCHMARK(BM_Render_Aiming_Multisampled_Finished)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Render_Aiming_Multisampled_Finished_Phone(benchmark::State& state) {
    RenderAiming(state, Work::RenderFinished, kPhone, kSamples);
}
BENCHMARK(BM_Render_Aiming_Multisampled_Finished_Phone)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
