// Generator of the network's built-in training table and default weights
// (engine/ann_builtin.h and engine/ann_builtin.cpp): it draws cases from a
// simple model of forgetting, trains the 4-32-1 network on them offline and
// writes both tables as C++ sources. See tools/README.md for how to run it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const int kGrades = 6;
const int kPerGrade[kGrades] = {108, 165, 229, 324, 454, 263};
const int kHidden = 32;
const int kWeights = 4 * kHidden + kHidden;
const float kFloor = 0.001953125f;  // 2^-9, as the engine raises every input

// Deterministic generator, so that a re-run writes the same files.
uint64_t rng_state = 0x7e55a7a2a11ce5edull;
uint64_t next_u64() {
    uint64_t z = (rng_state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
double uniform() { return (double)(next_u64() >> 11) * 0x1.0p-53; }
double normal() {
    double u = uniform(), v = uniform();
    return std::sqrt(-2.0 * std::log(u + 1e-300)) * std::cos(2.0 * M_PI * v);
}

struct State {
    int livl, rllivl, rp, grade;
};

// The same encodings the engine uses (single precision).
float enc_interval(int days) { return days <= 2048 ? std::sqrt((float)days / 2048.0f) : 1.0f; }
float enc_rp(int rp) { return rp <= 128 ? (float)rp / 128.0f : 1.0f; }
float enc_grade(int g) {
    static const float table[kGrades] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    return g <= 5 ? table[g] : 1.0f;
}

// Many repetitions needed to reach an interval mark a hard item: its growth
// factor falls from 1 toward 0.6.
double rp_factor(int rp) { return 0.6 + 0.4 * std::exp(-(rp - 1) / 3.0); }

// The model of forgetting: the optimal next interval after a review that
// came `rllivl` days after the previous one, scheduled for `livl` days.
// A recall (grade 3-5) multiplies the proven strength; surviving longer than
// scheduled proves more, an early review less. A failure (0-2) starts over
// with a small part of the elapsed time.
int target_days(const State& s, double noise) {
    double L = s.livl, R = s.rllivl, t;
    if (s.grade >= 3) {
        static const double growth[kGrades] = {0, 0, 0, 1.667, 2.5, 3.55};
        double strength;
        if (R >= L)
            strength = R * std::pow(L > 0 ? std::min(R / L, 3.0) : 3.0, 0.41);
        else
            strength = L * std::pow(R / L, 0.6);
        strength = std::max(strength, 1.0);
        t = strength * growth[s.grade] * rp_factor(s.rp) * noise;
        if (s.grade == 4) t = std::max(t, R);
        if (s.grade == 5) t = std::max(t, R + 1);
    } else {
        static const double kept[3] = {0.04, 0.15, 0.4};
        t = R * kept[s.grade] * noise;
        t = std::min(t, s.grade == 2 ? 2 * R : R);
    }
    return (int)std::min(std::lround(t), 2048l);
}

State draw_state(int grade) {
    State s{0, 0, 0, grade};
    if (uniform() < 0.05) return s;  // a new item's first grade
    s.rp = 1 + std::min((int)(-std::log(uniform() + 1e-12) * 4.0), 60);
    if (uniform() < 0.08) {
        s.rllivl = (int)(uniform() * 4);
        return s;
    }
    s.livl = (int)std::lround(std::exp(uniform() * std::log(1900.0)));
    double kind = uniform(), ratio;
    if (kind < 0.15)
        ratio = 0.2 + 0.8 * uniform();  // reviewed early
    else if (kind < 0.35)
        ratio = 1.0 + 2.5 * uniform();  // came back late
    else
        ratio = std::exp(normal() * 0.25);
    s.rllivl = std::min((int)std::lround(s.livl * ratio), 2047);
    return s;
}

struct Case {
    float v[5];
};

Case encode(const State& s, int target) {
    return Case{{enc_interval(s.livl), enc_interval(s.rllivl), enc_rp(s.rp), enc_grade(s.grade),
                 enc_interval(target)}};
}

// Rows every table must hold, decoded: livl, rllivl, rp, grade -> days.
struct Telling {
    State s;
    int days;
};
const Telling kTelling[] = {
    {{0, 0, 0, 0}, 0},        {{18, 18, 1, 3}, 30},     {{18, 18, 5, 3}, 21},
    {{18, 45, 1, 3}, 110},    {{800, 800, 5, 5}, 2000}, {{1800, 1800, 5, 5}, 2048},
};

std::vector<Case> make_table() {
    std::vector<Case> table;
    for (int g = 0; g < kGrades; g++) {
        int drawn = kPerGrade[g];
        for (const Telling& t : kTelling)
            if (t.s.grade == g) {
                table.push_back(encode(t.s, t.days));
                drawn--;
            }
        for (int i = 0; i < drawn; i++) {
            State s = draw_state(g);
            double noise = s.livl == 0 && s.rllivl == 0 ? 1.0 : std::exp(normal() * 0.08);
            table.push_back(encode(s, target_days(s, noise)));
        }
    }
    return table;
}

double logistic(double x) { return 1.0 / (1.0 + std::exp(-x)); }

// Full-batch Adam in double precision over the floored inputs and targets
// that the engine's own passes see.
// The telling rows count `kTellingWeight` times, so the network meets them
// closely although few drawn cases lie near some of them.
const double kTellingWeight = 40.0;

bool is_telling(const Case& c) {
    for (const Telling& t : kTelling) {
        Case k = encode(t.s, t.days);
        if (std::equal(k.v, k.v + 5, c.v)) return true;
    }
    return false;
}

std::vector<double> train(const std::vector<Case>& table, int epochs) {
    std::vector<double> w(kWeights), m(kWeights, 0.0), v(kWeights, 0.0), grad(kWeights);
    for (int h = 0; h < kHidden; h++) {
        for (int i = 0; i < 4; i++) w[4 * h + i] = normal() * 2.0;
        w[4 * kHidden + h] = normal() * 0.5;
    }
    const double b1 = 0.9, b2 = 0.999;
    std::vector<double> weight;
    for (const Case& c : table) weight.push_back(is_telling(c) ? kTellingWeight : 1.0);
    double hidden[kHidden];
    for (int epoch = 1; epoch <= epochs; epoch++) {
        std::fill(grad.begin(), grad.end(), 0.0);
        double error = 0;
        for (size_t n = 0; n < table.size(); n++) {
            const Case& c = table[n];
            double x[4];
            for (int i = 0; i < 4; i++) x[i] = std::max(c.v[i], kFloor);
            double target = std::max(c.v[4], kFloor), sum = 0;
            for (int h = 0; h < kHidden; h++) {
                double a = 0;
                for (int i = 0; i < 4; i++) a += x[i] * w[4 * h + i];
                hidden[h] = logistic(a);
                sum += hidden[h] * w[4 * kHidden + h];
            }
            double o = logistic(sum), diff = o - target;
            error += 0.5 * diff * diff;
            double d = diff * o * (1 - o) * weight[n];
            for (int h = 0; h < kHidden; h++) {
                grad[4 * kHidden + h] += d * hidden[h];
                double dh = d * w[4 * kHidden + h] * hidden[h] * (1 - hidden[h]);
                for (int i = 0; i < 4; i++) grad[4 * h + i] += dh * x[i];
            }
        }
        double rate = 0.02 * std::pow(0.05, (double)epoch / epochs);
        for (int k = 0; k < kWeights; k++) {
            m[k] = b1 * m[k] + (1 - b1) * grad[k];
            v[k] = b2 * v[k] + (1 - b2) * grad[k] * grad[k];
            double mh = m[k] / (1 - std::pow(b1, epoch)), vh = v[k] / (1 - std::pow(b2, epoch));
            w[k] -= rate * mh / (std::sqrt(vh) + 1e-10);
        }
        if (epoch % 5000 == 0) fprintf(stderr, "epoch %d: summed error %.5f\n", epoch, error);
    }
    return w;
}

// The engine's forward pass in single precision, to report what it will see.
float forward(const float* w, const Case& c) {
    float sum = 0;
    for (int h = 0; h < kHidden; h++) {
        float a = 0;
        for (int i = 0; i < 4; i++) a += std::max(c.v[i], kFloor) * w[4 * h + i];
        sum += 1.0f / (1.0f + std::exp(-a)) * w[4 * kHidden + h];
    }
    return 1.0f / (1.0f + std::exp(-sum));
}

int decode(float o) { return std::min((int)(o * o * 2048.0f + 0.5f), 2047); }

const char* kHeaderNote =
    "// GENERATED by tools/gen_ann_builtin.cpp; do not edit. To re-create:\n"
    "//   g++ -O2 -std=c++17 -o /tmp/gen_ann_builtin tools/gen_ann_builtin.cpp\n"
    "//   /tmp/gen_ann_builtin engine\n";

// A float literal that reads back as exactly the same value.
std::string literal(float x) {
    char buf[32];
    snprintf(buf, sizeof buf, "%.9g", x);
    std::string s = buf;
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s + "f";
}

bool write_files(const std::string& dir, const std::vector<Case>& table, const float* w) {
    FILE* h = fopen((dir + "/ann_builtin.h").c_str(), "w");
    FILE* c = fopen((dir + "/ann_builtin.cpp").c_str(), "w");
    if (!h || !c) return false;
    fprintf(h, "%s", kHeaderNote);
    fprintf(h,
            "// The network's built-in training cases (ordered by grade) and the default\n"
            "// weights trained on them.\n"
            "#pragma once\n#include \"engine/ann.h\"\n\n"
            "#define ANN_BUILTIN_CASES %zu\n\n"
            "// The built-in training cases, ordered by grade; the front of ucases points here.\n"
            "extern ucase ann_builtin_cases[ANN_BUILTIN_CASES];\n"
            "// The weights the network uses until weights.bin is read, in ann_weights' order.\n"
            "extern const float ann_default_weights[ANN_WEIGHTS];\n",
            table.size());
    fprintf(c, "%s", kHeaderNote);
    fprintf(c,
            "// The network's built-in training cases (ordered by grade) and the default\n"
            "// weights trained on them.\n"
            "#include \"engine/ann_builtin.h\"\n\n"
            "ucase ann_builtin_cases[ANN_BUILTIN_CASES] = {\n");
    for (const Case& k : table)
        fprintf(c, "    {{%s, %s, %s, %s, %s}},\n", literal(k.v[0]).c_str(), literal(k.v[1]).c_str(),
                literal(k.v[2]).c_str(), literal(k.v[3]).c_str(), literal(k.v[4]).c_str());
    fprintf(c, "};\n\nconst float ann_default_weights[ANN_WEIGHTS] = {\n");
    for (int k = 0; k < kWeights; k++)
        fprintf(c, "%s%s,%s", k % 4 == 0 ? "    " : " ", literal(w[k]).c_str(), k % 4 == 3 ? "\n" : "");
    fprintf(c, "};\n");
    return fclose(h) == 0 && fclose(c) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s <engine folder>\n", argv[0]);
        return 2;
    }
    int epochs = getenv("GEN_EPOCHS") ? atoi(getenv("GEN_EPOCHS")) : 40000;
    std::vector<Case> table = make_table();
    std::vector<double> wd = train(table, epochs);
    float w[kWeights];
    for (int k = 0; k < kWeights; k++) w[k] = (float)wd[k];

    double error = 0;
    for (const Case& k : table) {
        double d = forward(w, k) - std::max(k.v[4], kFloor);
        error += 0.5 * d * d;
    }
    fprintf(stderr, "cases %zu, summed error in single precision %.5f\n", table.size(), error);
    for (const Telling& t : kTelling)
        fprintf(stderr, "  (%d, %d, %d, %d) -> %d days, network %d\n", t.s.livl, t.s.rllivl, t.s.rp,
                t.s.grade, t.days, decode(forward(w, encode(t.s, t.days))));
    for (int g = 0; g < kGrades; g++)
        fprintf(stderr, "  first interval for grade %d: %d\n", g, decode(forward(w, encode(State{0, 0, 0, g}, 0))));
    if (!write_files(argv[1], table, w)) {
        perror("writing the tables");
        return 1;
    }
    return 0;
}
