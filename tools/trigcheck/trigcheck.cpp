// trigcheck: measures engine::det::Sin, Cos, Asin and Acos against the correctly
// rounded result from MPFR, over every float or over a seeded random sample.
//
//   trigcheck                              every float, all four functions
//   trigcheck --function sin,cos --threads 8
//   trigcheck --sample 1000000 --seed 7    quick run on random floats
//   trigcheck --hardest 10                 also list the inputs nearest a rounding tie
//
// For each function it prints how many results are not the correctly rounded
// float, how many have the wrong NaN-ness (asin/acos outside [-1, 1], sin/cos of
// infinities must be NaN; nothing else may be), and the largest error in ulps. The
// counts are reported, not asserted: the exit code is 0 whenever the run itself
// worked, 2 for a bad command line.
//
// Speed. MPFR costs microseconds per value, so most inputs are settled by a filter:
// the C library's double result ref and the interval ref (1 +- 2^-40). glibc
// documents at most 1-2 ulp of double (2^-51 relative) for sin, cos, asin and acos,
// with exact argument reduction for sin and cos, so the exact value lies inside that
// interval with a margin of 2^11. When both ends of the interval round to the same
// float, that float is the correctly rounded result (rounding is monotonic). MPFR
// is asked whenever the ends differ (the exact value may be within 2^-40 relative of
// a tie) and whenever the function under test disagrees with the filter's answer,
// so every mis-rounding counted is one MPFR confirmed, and one can go uncounted
// only if the C library were off by more than 2^11 ulps of double. --no-filter
// sends every input to MPFR instead, some 70 times slower: a full run of all four
// takes about 50 s on 15 threads with the filter, over an hour without.
#include "engine/detmath.h"

#include <mpfr.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct Function {
    const char* name;
    float (*tested)(float);
    double (*libm)(double);
    int (*mpfr_fn)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
    bool unit_domain; // asin/acos: NaN outside [-1, 1]
};

double LibSin(double x) {
    return std::sin(x);
}
double LibCos(double x) {
    return std::cos(x);
}
double LibAsin(double x) {
    return std::asin(x);
}
double LibAcos(double x) {
    return std::acos(x);
}

const Function kFunctions[] = {
    {"sin", engine::det::Sin, LibSin, mpfr_sin, false},
    {"cos", engine::det::Cos, LibCos, mpfr_cos, false},
    {"asin", engine::det::Asin, LibAsin, mpfr_asin, true},
    {"acos", engine::det::Acos, LibAcos, mpfr_acos, true},
};

struct Options {
    std::vector<const Function*> functions;
    unsigned threads = 0;
    uint64_t sample = 0; // 0: every float
    uint64_t seed = 1;
    bool filter = true;
    bool quiet = false;
    size_t hardest = 0;
    size_t show_bad = 5;
};

struct Case {
    uint32_t input;
    float got;
    float expected;
    double err_ulp;      // |got - exact| / ulp(exact)
    double tie_distance; // |exact - nearest tie| in ulps
};

struct Stats {
    uint64_t inputs = 0;
    uint64_t misrounded = 0;
    uint64_t wrong_nan = 0;
    uint64_t mpfr_calls = 0;
    double max_err = 0.0;
    uint32_t max_err_input = 0;
    std::vector<Case> bad;     // first few wrong results
    std::vector<Case> hardest; // smallest tie distances seen through MPFR

    void Merge(const Stats& o, const Options& opt) {
        inputs += o.inputs;
        misrounded += o.misrounded;
        wrong_nan += o.wrong_nan;
        mpfr_calls += o.mpfr_calls;
        if (o.max_err > max_err || (o.max_err == max_err && o.max_err_input < max_err_input)) {
            max_err = o.max_err;
            max_err_input = o.max_err_input;
        }
        bad.insert(bad.end(), o.bad.begin(), o.bad.end());
        std::sort(bad.begin(), bad.end(), [](const Case& a, const Case& b) { return a.input < b.input; });
        if (bad.size() > opt.show_bad) bad.resize(opt.show_bad);
        hardest.insert(hardest.end(), o.hardest.begin(), o.hardest.end());
        SortHardest(opt.hardest);
    }
    void SortHardest(size_t keep) {
        std::sort(hardest.begin(), hardest.end(), [](const Case& a, const Case& b) {
            return a.tie_distance != b.tie_distance ? a.tie_distance < b.tie_distance : a.input < b.input;
        });
        if (hardest.size() > keep) hardest.resize(keep);
    }
};

uint32_t Bits(float f) {
    return std::bit_cast<uint32_t>(f);
}
float FromBits(uint32_t b) {
    return std::bit_cast<float>(b);
}

// Ulp of a float-format value near |v|: 2^(floor(log2|v|) - 23), at least 2^-149.
double UlpOf(double v) {
    int e;
    std::frexp(v, &e); // |v| = m 2^e, m in [1/2, 1)
    return std::ldexp(1.0, std::max(e - 24, -149));
}

// Per-thread MPFR state. MPFR's exponent range is thread-local in thread-safe
// builds (checked in main), so each thread may narrow it to binary32's.
class Oracle {
public:
    Oracle() {
        mpfr_inits2(24, x_, y24_, static_cast<mpfr_ptr>(nullptr));
        mpfr_inits2(160, y_, static_cast<mpfr_ptr>(nullptr));
        mpfr_inits2(256, t_, static_cast<mpfr_ptr>(nullptr));
    }
    ~Oracle() { mpfr_clears(x_, y24_, y_, t_, static_cast<mpfr_ptr>(nullptr)); }
    Oracle(const Oracle&) = delete;
    Oracle& operator=(const Oracle&) = delete;

    // Fills expected (correctly rounded, subnormals included), err_ulp and tie_distance.
    void Evaluate(const Function& fn, float x, Case& c) {
        mpfr_set_flt(x_, x, MPFR_RNDN); // exact
        mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
        mpfr_set_emin(-148); // binary32: smallest subnormal 2^-149 = 0.5 * 2^-148
        mpfr_set_emax(128);
        int inex = fn.mpfr_fn(y24_, x_, MPFR_RNDN);
        mpfr_subnormalize(y24_, inex, MPFR_RNDN);
        c.expected = mpfr_get_flt(y24_, MPFR_RNDN); // exact
        mpfr_set_emin(emin);
        mpfr_set_emax(emax);

        fn.mpfr_fn(y_, x_, MPFR_RNDN); // 160 bits: the error measures below need no more
        if (mpfr_zero_p(y_)) {
            c.err_ulp = c.got == 0.0f ? 0.0 : std::fabs(c.got) / std::ldexp(1.0, -149);
            c.tie_distance = 0.5;
            return;
        }
        long ulp_exp = std::max<long>(mpfr_get_exp(y_) - 24, -149);
        mpfr_set_flt(t_, c.got, MPFR_RNDN);
        mpfr_sub(t_, t_, y_, MPFR_RNDN);
        mpfr_abs(t_, t_, MPFR_RNDN);
        mpfr_mul_2si(t_, t_, -ulp_exp, MPFR_RNDN);
        c.err_ulp = mpfr_get_d(t_, MPFR_RNDN);
        mpfr_abs(t_, y_, MPFR_RNDN);
        mpfr_mul_2si(t_, t_, -ulp_exp, MPFR_RNDN);
        mpfr_frac(t_, t_, MPFR_RNDN);
        c.tie_distance = std::fabs(mpfr_get_d(t_, MPFR_RNDN) - 0.5);
    }

private:
    mpfr_t x_, y24_, y_, t_;
};

bool ExpectsNaN(const Function& fn, float x) {
    uint32_t a = Bits(x) & 0x7FFFFFFFu;
    return fn.unit_domain ? a > 0x3F800000u : a >= 0x7F800000u;
}

void CheckOne(const Function& fn, uint32_t input, const Options& opt, Oracle& oracle, Stats& s) {
    float x = FromBits(input);
    Case c{input, fn.tested(x), 0.0f, 0.0, 0.5};
    ++s.inputs;
    bool want_nan = ExpectsNaN(fn, x);
    bool got_nan = std::isnan(c.got);
    if (want_nan || got_nan) {
        if (want_nan == got_nan) return;
        ++s.wrong_nan;
        if (want_nan) {
            c.expected = NAN;
            c.err_ulp = INFINITY;
        } else {
            ++s.mpfr_calls;
            oracle.Evaluate(fn, x, c); // for the listing; err_ulp comes out NaN
        }
        if (s.bad.size() < opt.show_bad) s.bad.push_back(c);
        return;
    }
    double ref = fn.libm(static_cast<double>(x));
    bool ask_mpfr = !opt.filter;
    float filtered = 0.0f;
    if (!ask_mpfr) {
        double e = std::fabs(ref) * 0x1p-40;
        float lo = static_cast<float>(ref - e), hi = static_cast<float>(ref + e);
        filtered = lo;
        ask_mpfr = lo != hi || Bits(c.got) != Bits(filtered);
    }
    if (!ask_mpfr) {
        double err = std::fabs(static_cast<double>(c.got) - ref) / UlpOf(ref);
        if (err > s.max_err || (err == s.max_err && input < s.max_err_input)) {
            s.max_err = err;
            s.max_err_input = input;
        }
        return;
    }
    ++s.mpfr_calls;
    oracle.Evaluate(fn, x, c);
    if (c.err_ulp > s.max_err || (c.err_ulp == s.max_err && input < s.max_err_input)) {
        s.max_err = c.err_ulp;
        s.max_err_input = input;
    }
    if (Bits(c.got) != Bits(c.expected)) {
        ++s.misrounded;
        if (s.bad.size() < opt.show_bad) s.bad.push_back(c);
    }
    if (opt.hardest) {
        if (s.hardest.size() < opt.hardest || c.tie_distance < s.hardest.back().tie_distance) {
            s.hardest.push_back(c);
            s.SortHardest(opt.hardest);
        }
    }
}

uint64_t SplitMix64(uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The i-th sample input: uniform over bit patterns (so every exponent is equally
// likely) for sin/cos; for asin/acos mostly [-1, 1], one in 16 from everywhere.
uint32_t SampleInput(const Function& fn, uint64_t seed, uint64_t i) {
    uint64_t h = SplitMix64(SplitMix64(seed) ^ SplitMix64(i));
    uint32_t bits = static_cast<uint32_t>(h);
    if (fn.unit_domain && ((h >> 32) & 15u) != 0) {
        uint32_t mag = static_cast<uint32_t>((h >> 36) % (0x3F800000ull + 1));
        bits = (bits & 0x80000000u) | mag;
    }
    return bits;
}

Stats RunFunction(const Function& fn, const Options& opt, double& seconds) {
    const uint64_t total = opt.sample ? opt.sample : (1ull << 32);
    const uint64_t chunk =
        opt.sample ? std::max<uint64_t>(1, std::min<uint64_t>(1u << 16, total / 64 + 1)) : (1ull << 22);
    const uint64_t chunks = (total + chunk - 1) / chunk;
    std::atomic<uint64_t> next{0}, done{0};
    std::mutex merge_mutex;
    Stats all;
    auto start = std::chrono::steady_clock::now();

    auto worker = [&] {
        Oracle oracle;
        Stats s;
        for (uint64_t k; (k = next.fetch_add(1)) < chunks;) {
            uint64_t begin = k * chunk, end = std::min(total, begin + chunk);
            for (uint64_t i = begin; i < end; ++i) {
                uint32_t input = opt.sample ? SampleInput(fn, opt.seed, i) : static_cast<uint32_t>(i);
                CheckOne(fn, input, opt, oracle, s);
            }
            done.fetch_add(1);
        }
        std::lock_guard<std::mutex> lock(merge_mutex);
        all.Merge(s, opt);
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < opt.threads; ++t)
        pool.emplace_back(worker);

    auto last_report = start;
    while (done.load() < chunks) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        auto now = std::chrono::steady_clock::now();
        if (!opt.quiet && now - last_report > std::chrono::seconds(10)) {
            last_report = now;
            double frac = static_cast<double>(done.load()) / static_cast<double>(chunks);
            double elapsed = std::chrono::duration<double>(now - start).count();
            std::fprintf(stderr, "  %s: %5.1f%%, about %.0f s left\n", fn.name, 100.0 * frac,
                         frac > 0 ? elapsed * (1 - frac) / frac : 0.0);
        }
    }
    for (auto& t : pool)
        t.join();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return all;
}

void PrintUsage(FILE* out) {
    std::fprintf(out, "usage: trigcheck [options]\n"
                      "  --function LIST   sin, cos, asin, acos or all (comma-separated; default all)\n"
                      "  --threads N       worker threads (default: hardware threads)\n"
                      "  --sample N        check N seeded random floats instead of every float\n"
                      "  --seed S          seed for --sample (default 1)\n"
                      "  --no-filter       ask MPFR about every input (slow; see the file comment)\n"
                      "  --hardest K       list the K inputs whose exact result is nearest a rounding tie\n"
                      "  --show-bad K      list up to K wrong results per function (default 5)\n"
                      "  --quiet           no progress lines\n");
}

bool ParseCount(const char* text, uint64_t& out) {
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(text, &end, 10);
    if (errno || end == text || *end != '\0') return false;
    out = v;
    return true;
}

bool ParseArgs(int argc, char** argv, Options& opt) {
    std::string functions = "all";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char*& v) {
            if (i + 1 >= argc) return false;
            v = argv[++i];
            return true;
        };
        const char* v = nullptr;
        uint64_t n = 0;
        if (a == "--help" || a == "-h") {
            PrintUsage(stdout);
            std::exit(0);
        } else if (a == "--function") {
            if (!value(v)) return false;
            functions = v;
        } else if (a == "--threads") {
            if (!value(v) || !ParseCount(v, n) || n == 0 || n > 1024) return false;
            opt.threads = static_cast<unsigned>(n);
        } else if (a == "--sample") {
            if (!value(v) || !ParseCount(v, n) || n == 0) return false;
            opt.sample = n;
        } else if (a == "--seed") {
            if (!value(v) || !ParseCount(v, opt.seed)) return false;
        } else if (a == "--hardest") {
            if (!value(v) || !ParseCount(v, n) || n > 100000) return false;
            opt.hardest = n;
        } else if (a == "--show-bad") {
            if (!value(v) || !ParseCount(v, n) || n > 100000) return false;
            opt.show_bad = n;
        } else if (a == "--no-filter") {
            opt.filter = false;
        } else if (a == "--quiet") {
            opt.quiet = true;
        } else {
            std::fprintf(stderr, "trigcheck: unknown option %s\n", a.c_str());
            return false;
        }
    }
    size_t pos = 0;
    while (pos <= functions.size()) {
        size_t comma = functions.find(',', pos);
        std::string name =
            functions.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        bool found = false;
        for (const Function& f : kFunctions) {
            if (name == "all" || name == f.name) {
                if (std::find(opt.functions.begin(), opt.functions.end(), &f) == opt.functions.end())
                    opt.functions.push_back(&f);
                found = true;
            }
        }
        if (!found) {
            std::fprintf(stderr, "trigcheck: unknown function '%s'\n", name.c_str());
            return false;
        }
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    // Keep the table in the usual order whatever order was asked.
    std::sort(opt.functions.begin(), opt.functions.end());
    return true;
}

void PrintCase(const Function& fn, const Case& c) {
    std::printf("    %s(%a) = %a, correctly rounded %a, error %.9f ulp, tie distance %.3g ulp\n", fn.name,
                FromBits(c.input), c.got, c.expected, c.err_ulp, c.tie_distance);
}

} // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!ParseArgs(argc, argv, opt)) {
        PrintUsage(stderr);
        return 2;
    }
    if (opt.threads == 0) opt.threads = std::max(1u, std::thread::hardware_concurrency());
    if (opt.threads > 1 && !mpfr_buildopt_tls_p()) {
        std::fprintf(stderr, "trigcheck: this MPFR is not thread-safe; running on 1 thread\n");
        opt.threads = 1;
    }

    std::printf(
        "trigcheck: %s, %u thread%s, %s\n",
        opt.sample
            ? (std::to_string(opt.sample) + " random floats (seed " + std::to_string(opt.seed) + ")").c_str()
            : "every float (2^32 bit patterns)",
        opt.threads, opt.threads == 1 ? "" : "s",
        opt.filter ? "MPFR near rounding ties and on disagreement" : "MPFR for every input");
    std::fflush(stdout);

    // Each row is printed as soon as its function is done, so a long run that is
    // stopped early still reports what it finished.
    std::printf("\n%-8s %12s %12s %9s %14s  %-16s %11s %9s\n", "function", "inputs", "mis-rounded", "bad NaN",
                "max err (ulp)", "at x", "MPFR calls", "seconds");
    std::fflush(stdout);
    std::vector<std::pair<const Function*, Stats>> rows;
    for (const Function* fn : opt.functions) {
        double seconds = 0;
        Stats s = RunFunction(*fn, opt, seconds);
        char at[32];
        std::snprintf(at, sizeof at, "%a", FromBits(s.max_err_input));
        std::printf("%-8s %12llu %12llu %9llu %14.9f  %-16s %11llu %9.1f\n", fn->name,
                    static_cast<unsigned long long>(s.inputs), static_cast<unsigned long long>(s.misrounded),
                    static_cast<unsigned long long>(s.wrong_nan), s.max_err, at,
                    static_cast<unsigned long long>(s.mpfr_calls), seconds);
        std::fflush(stdout);
        rows.emplace_back(fn, std::move(s));
    }
    for (const auto& [fn, stats] : rows) {
        if (!stats.bad.empty()) {
            std::printf("\n%s: first wrong results\n", fn->name);
            for (const Case& c : stats.bad)
                PrintCase(*fn, c);
        }
        if (!stats.hardest.empty()) {
            std::printf("\n%s: inputs nearest a rounding tie\n", fn->name);
            for (const Case& c : stats.hardest)
                PrintCase(*fn, c);
        }
    }
    return 0;
}
