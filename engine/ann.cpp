// The neural network that predicts intervals: a 4-32-1 logistic network
// without bias terms, trained on line on the built-in and the user's cases;
// its weights and cases persist in weights.bin and user_cases.bin.
#include "engine/ann.h"

#include "engine/ann_builtin.h"
#include "engine/clock.h"
#include "engine/intervals.h"
#include "engine/le_bytes.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/replacing_file.h"
#include "engine/schedule.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// run_ann raises inputs and targets to at least this value: a weight's training step is multiplied
// by its input, so an input of 0 would leave that weight unchanged.
const float kInputFloor = 0.001953125f;       // 2^-9
// Half the smallest step between two encoded intervals: 2047 and 2048 days encode about 2^-12
// apart, so whole days up to 2048 still compare as different.
const float kSameValue = 0.0001220703125f;    // 2^-13
const int kCaseBytes = 20;
const int kWeightBytes = ANN_WEIGHTS * 4;
// Entries by which the case array grows, and its size when first allocated.
const int kCaseGrowth = 4096;
const float kDefaultMultipliers[6] = {0.40f, 0.60f, 0.80f, 0.90f, 1.00f, 1.25f};

float logistic(float x) { return 1.0f / (1.0f + expf(-x)); }

// Float to int that never leaves [lo, hi], NaN included.
int clamp_to_int(float v, int lo, int hi) {
    // Written as a negated comparison so that NaN, for which every comparison is false, also gives
    // lo. Both bounds are tested before the cast, because converting a float outside the range of
    // int is undefined.
    if (!(v >= (float)lo)) return lo;
    if (v >= (float)hi) return hi;
    return (int)v;
}

// 100 minus a * 100 / (b * 100) * 100 + 0.5 in single precision, truncated:
// how far a falls short of b, in percent.
int shortfall_percent(int a, int b) {
    // For a = 97 and b = 100 this is 97.5, truncated to 97, so the result is 3. The callers pass
    // the larger value as b, which keeps the divisor above zero.
    float p = (float)(a * 100) / (float)(b * 100) * 100.0f + 0.5f;
    return 100 - clamp_to_int(p, 0, 1000);
}

// Up to `limit` bytes of a file of the open folder.
std::vector<unsigned char> read_data_file(const char* name, size_t limit, bool* opened, int* read_error) {
    std::vector<unsigned char> data;
    char* path = data_dir_path(name);
    FILE* f = fopen(path, "rbe");
    free(path);
    *opened = f != nullptr;
    *read_error = 0;
    if (!f) return data;
    unsigned char buf[65536];
    size_t n;
    // The last chunk is cut so that data stops at limit exactly. A read of 0 bytes ends the loop
    // at the end of the file and on an error alike; ferror afterwards tells them apart.
    while (data.size() < limit && (n = fread(buf, 1, std::min(sizeof buf, limit - data.size()), f)) > 0)
        data.insert(data.end(), buf, buf + n);
    *read_error = ferror(f);
    fclose(f);
    return data;
}

// The built-in entries point into a static table and must not be passed to free, so the loop
// starts after them. The count is only lowered: in a newly allocated array it is still 0 and stays
// so.
void free_user_cases() {
    for (int i = builtin_ucases_count; i < ucases_count; i++) free(ucases[i]);
    if (ucases_count > builtin_ucases_count) ucases_count = builtin_ucases_count;
    ucases_added = 0;
    last_grading_added_case = 0;
}

// The case array with the built-in cases in front; user cases follow.
void set_up_case_array() {
    // Later calls keep the array and the capacity it has grown to. The loop below fills in the
    // built-in cases without growing the array, so they must fit in the first allocation.
    if (!ucases) {
        ucases_capacity = kCaseGrowth;
        ucases = (ucase**)calloc(ucases_capacity, sizeof(ucase*));
        if (!ucases) {
            log_error("FATAL ERROR: add_data_from_file(): out of memory\n");
            exit(1);
        }
    }
    free_user_cases();
    for (int i = 0; i < builtin_ucases_count; i++) ucases[i] = &ann_builtin_cases[i];
    ucases_count = builtin_ucases_count;
}

// Takes ownership of c. Room is made first, because growing may move the array.
void append_user_case(ucase* c) {
    add_data_from_file(ucases_count + 1);
    ucases[ucases_count++] = c;
}

// Appends to what the array holds, so set_up_case_array must have run before. A tail shorter than
// a case is ignored: a file of 50 bytes gives two cases.
void load_user_cases() {
    bool opened;
    int read_error;
    std::vector<unsigned char> data = read_data_file("user_cases.bin", SIZE_MAX, &opened, &read_error);
    int dropped = 0;
    for (size_t at = 0; at + kCaseBytes <= data.size(); at += kCaseBytes) {
        ucase* c = (ucase*)xmalloc(sizeof(ucase));
        ann_get_floats_le(c->v, &data[at], 5);
        if (ucase_is_valid(c)) {
            append_user_case(c);
        } else {
            free(c);
            dropped++;
        }
    }
    if (dropped) log_error("user_cases.bin: %d damaged training cases dropped\n", dropped);
}

// Clearing weights_loaded also raises ann_error_threshold by 4, so the default weights are allowed
// a larger error.
void use_default_weights() {
    memcpy(ann_weights, ann_default_weights, sizeof ann_weights);
    weights_loaded = 0;
}

// Reads no more than the 640 bytes of the 160 weights, so a longer file is accepted and its rest
// ignored. A missing file leads to the default weights without a message; a short one or one with
// non-finite values is logged first.
void load_weights() {
    bool opened;
    int read_error;
    std::vector<unsigned char> data = read_data_file("weights.bin", kWeightBytes, &opened, &read_error);
    if (opened && data.size() >= (size_t)kWeightBytes) {
        if (install_ann_weights_le(data.data())) {
            weights_loaded = 1;
            return;
        }
        log_error("load_weights(): weights.bin holds values that are not numbers; default ANN weights are used.\n");
    } else if (opened) {
        log_error("load_weights(): Error while reading weights.bin file, ferror()=%d\n\tPossible reasons: access "
                  "problem, data corruption or (unlikely) weights.bin was saved using a very old Tessavoran "
                  "version.\n\tI'll fallback to using default ANN weights now.",
                  read_error);
    }
    use_default_weights();
}

// The learning rate that follows from a pass's summed error.
float summed_error_to_rate(float summed) { return summed > 1.6f ? 0.4f : summed * 0.25f; }

void warn_if_above_threshold() {
    if (TestError > ann_error_threshold()) log_error("WARNING: TestError=%f\n", TestError);
}

// Draws cases at random with repetition, from the built-in and the user's alike. There must be at
// least one case; both callers check that. With mode 2 each draw also trains, so later errors are
// measured on weights already changed.
float sample_errors(int steps, int mode) {
    float sum = 0;
    for (int k = 0; k < steps; k++) {
        float error = 0;
        run_ann(ucases[random_below(ucases_count)], mode, &error);
        sum += error;
    }
    return sum;
}

// Descending by livl, rllivl and rp; near values count as equal.
int compare_cases(const ucase* a, const ucase* b) {
    // The rp tolerance, 2^-9, is a quarter of the 1/128 between neighbouring rp values, so
    // different values up to 128 stay apart.
    const float tolerance[3] = {kSameValue, kSameValue, kInputFloor};
    for (int k = 0; k < 3; k++)
        if (fabsf(a->v[k] - b->v[k]) > tolerance[k]) return a->v[k] > b->v[k] ? -1 : 1;
    return 0;
}

// Stable merge sort: the comparison's tolerance makes it no strict ordering,
// so only a sort that never relies on transitivity is safe here.
void sort_cases(ucase** first, int count) {
    std::vector<ucase*> buffer(count);
    for (int width = 1; width < count; width *= 2) {
        for (int lo = 0; lo < count; lo += 2 * width) {
            // Both ends are cut to count. A last run without a partner has mid equal to hi and is
            // simply copied.
            int mid = std::min(lo + width, count), hi = std::min(lo + 2 * width, count);
            // The right run's element is taken only when it compares strictly before the left one;
            // on a tie the left goes first, which makes the sort stable.
            int i = lo, j = mid, out = lo;
            while (i < mid && j < hi) buffer[out++] = compare_cases(first[j], first[i]) < 0 ? first[j++] : first[i++];
            while (i < mid) buffer[out++] = first[i++];
            while (j < hi) buffer[out++] = first[j++];
        }
        std::copy(buffer.begin(), buffer.end(), first);
    }
}

// The grade is the case's own input, the one before the repetition. The comparison is between
// encoded values, which are square roots: target > 2 * in1 means more than four times the days, so
// with 100 days behind in1 the limit is 400. Grade 3 contradicts nothing.
bool contradicts_grade(const ucase* c, int grade) {
    float in0 = c->v[0], in1 = c->v[1], target = c->v[4];
    switch (grade) {
    case 0:
    case 1: return target > in1;
    case 2: return target > 2 * in1;
    case 4: return target < in1 && target < in0;
    case 5: return target <= in1 && target <= in0;
    default: return false;
    }
}

// The last user case takes position i.
void remove_user_case(int i) {
    // Position i must hold a user case, since a built-in one is not heap memory.
    free(ucases[i]);
    ucases[i] = ucases[ucases_count - 1];
    ucases[ucases_count - 1] = nullptr;
    ucases_count--;
}

// Undoes ann_encode_interval: 0.5 gives 512. It reaches 2048, while ann_decode_interval stops at
// 2047.
int decode_target_days(float target) { return clamp_to_int(target * target * 2048.0f + 0.5f, 0, 2048); }

}  // namespace

float ann_weights[ANN_WEIGHTS];
ucase** ucases = nullptr;
int ucases_count = 0;
int ucases_capacity = 0;
u16 builtin_ucases_count = ANN_BUILTIN_CASES;
int ucases_added = 0;
int last_grading_added_case = 0;
float learning_rate = 0.1f;
float TestError = 0.0f;
int weights_loaded = 0;
int nn_ready = 0;
float grade_multipliers[6] = {0.40f, 0.60f, 0.80f, 0.90f, 1.00f, 1.25f};

// The network predicts with the default weights even before vd_nn_init.
[[maybe_unused]] static const bool default_weights_set = (use_default_weights(), true);

// The square root gives short intervals more of the range: 512 days, a quarter of the maximum,
// encode as 0.5. Days must not be negative, or the result is NaN.
float ann_encode_interval(int days) { return days <= 2048 ? sqrtf((float)days / 2048.0f) : 1.0f; }

float ann_encode_rp(int rp) { return rp <= 128 ? (float)rp / 128.0f : 1.0f; }

// A grade outside 0-5 encodes like grade 5.
float ann_encode_grade(int grade) {
    static const float table[6] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    return grade >= 0 && grade <= 5 ? table[grade] : 1.0f;
}

u16 ann_decode_interval(float o) { return (u16)clamp_to_int(o * o * 2048.0f + 0.5f, 0, 2047); }

float run_ann(const ucase* c, int mode, float* error) {
    float x[ANN_INPUTS], hidden[ANN_HIDDEN], sum = 0;
    // The floored copy x serves both the forward pass and the weight update; the case itself is
    // not changed.
    for (int i = 0; i < ANN_INPUTS; i++) x[i] = std::max(c->v[i], kInputFloor);
    for (int h = 0; h < ANN_HIDDEN; h++) {
        float a = 0;
        for (int i = 0; i < ANN_INPUTS; i++) a += x[i] * ann_weights[ANN_INPUTS * h + i];
        hidden[h] = logistic(a);
        sum += hidden[h] * ann_weights[ANN_INPUTS * ANN_HIDDEN + h];
    }
    float o = logistic(sum);
    if (mode == 0) return o;
    float target = std::max(c->v[4], kInputFloor);
    // The output's error times the slope of the logistic function, o * (1 - o). This is the factor
    // shared by all weight changes below.
    float d = (1.0f - o) * (target - o) * o;
    // The error is that of the output before any training step, also in mode 2.
    if (error) *error = 0.5f * (target - o) * (target - o);
    if (mode != 2) return o;
    // All hidden deltas are worked out before any weight changes, because they need the
    // hidden-to-output weights as the forward pass used them, and the next loop alters those.
    float delta[ANN_HIDDEN];
    for (int h = 0; h < ANN_HIDDEN; h++)
        delta[h] = d * ann_weights[ANN_INPUTS * ANN_HIDDEN + h] * hidden[h] * (1.0f - hidden[h]);
    for (int h = 0; h < ANN_HIDDEN; h++) {
        for (int i = 0; i < ANN_INPUTS; i++) ann_weights[ANN_INPUTS * h + i] += learning_rate * delta[h] * x[i];
        ann_weights[ANN_INPUTS * ANN_HIDDEN + h] += learning_rate * d * hidden[h];
    }
    return o;
}

u16 ann_interval(u16 livl, u16 rllivl, u16 rp, u16 grade) {
    // The target is left at 0 because mode 0 returns before reading it.
    ucase c = {{ann_encode_interval(livl), ann_encode_interval(rllivl), ann_encode_rp(rp), ann_encode_grade(grade), 0}};
    return ann_decode_interval(run_ann(&c, 0, nullptr));
}

// A second call keeps the learning rate and TestError but builds the cases and weights again from
// the files, so user cases and training not yet saved are lost.
void vd_nn_init() {
    if (nn_ready) {
        log_error("WARNING: calling vd_nn_init() on initialized NN.\n");
    } else {
        vd_seed_random((unsigned)vd_now());
        learning_rate = 0.1f;
        TestError = 0.0f;
        nn_ready = 1;
    }
    // Must come before load_user_cases, which appends behind the built-in cases.
    set_up_case_array();
    load_user_cases();
    load_weights();
}

// Turns a grading into a target interval and trains on it at once. Returns 1 when the grading is
// refused, and 0 otherwise, even if no case was worth adding; last_grading_added_case tells
// whether one was.
int feedback_to_ann(u16 L, u16 R, u16 P, u16 G0, u16 S, u16 E, u16 G) {
    last_grading_added_case = 0;
    // A grade above 5 would index past the end of grade_multipliers.
    if (E == 0 || !nn_ready || G > 5) return 1;
    int base;
    switch (G) {
    case 0:
        // A failing grade after a repetition more than 2 percent late is refused: S = 90 and E =
        // 100 give a shortfall of 10.
        if (E > S && (S == 0 || shortfall_percent(S, E) > 2)) return 1;
        base = E;
        break;
    case 1:
    case 2:
    case 3:
        if (E <= S) {
            base = E;
        } else {
            // The lateness allowed grows with the grade: 3, 4 and 5 percent for grades 1, 2 and 3.
            // With grade 2, S = 95 and E = 100 fall short by 5 and are refused; S = 97 gives 3,
            // and the base becomes 98.
            if (S == 0 || shortfall_percent(S, E) > G + 2) return 1;
            base = (E + S) / 2;
        }
        break;
    case 4: base = (E + S) / 2; break;
    default:
        // The best grade after a repetition more than 2 percent early is refused.
        if (E < S && shortfall_percent(E, S) > 2) return 1;
        base = E;
        break;
    }
    // A base of 98 with the factor 0.80 gives 78.9, so 78. The cap of 2^20 keeps the
    // multiplication by 100 in shortfall_percent within int.
    int t = clamp_to_int((float)base * grade_multipliers[G] + 0.5f, 0, 1 << 20);
    // Without this a base of 1 day would stay at 1, as 1.25 + 0.5 truncates to 1; it becomes 2.
    if (G == 5 && t <= S) t++;

    int v = new_interval(L, R, P, G0);
    if (t == v) return 0;
    int smaller = std::min(t, v), larger = std::max(t, v);
    // A target within 3 percent of the interval already given teaches nothing: 97 against 100 ends
    // here, 96 goes on.
    if (smaller != 0 && shortfall_percent(smaller, larger) <= 3) return 0;

    int c = adjust_interval(L, R, P, G0, t);
    if (c != t) {
        // The present interval v lies strictly between the target and its adjusted value, so the
        // two ask for changes in opposite directions and the grading is refused.
        if ((c < v && v < t) || (t < v && v < c)) return 1;
        // Moves the target a quarter of the way to the adjusted value: c = 80 and t = 100 give 95.
        t = clamp_to_int((float)(c + 3 * t) * 0.25f + 0.5f, 0, 1 << 20);
    }
    // The rules of contradicts_grade for previous grades 0, 1, 4 and 5, applied in days before a
    // case is built.
    if (((G0 == 0 || G0 == 1) && t > R) || (G0 == 4 && t < R && t < L) || (G0 == 5 && t <= R && t <= L)) return 0;

    ucase* added = (ucase*)xmalloc(sizeof(ucase));
    *added = ucase{{ann_encode_interval(L), ann_encode_interval(R), ann_encode_rp(P), ann_encode_grade(G0),
                    ann_encode_interval(t)}};
    add_data_from_file(ucases_count + 1);
    // One training step with the new case straight away; later passes may draw it again from the
    // array.
    run_ann(added, 2, nullptr);
    ucases[ucases_count++] = added;
    ucases_added++;
    last_grading_added_case = 1;
    return 0;
}

// Reads no file: it only makes room. The capacity is kept strictly above required, so 4096 with a
// capacity of 4096 grows to 8192. The array may move, so a copy of the ucases pointer taken before
// the call must not be used after it.
void add_data_from_file(int required) {
    if (required < ucases_capacity) return;
    int capacity = ucases_capacity;
    while (required >= capacity) capacity += kCaseGrowth;
    ucase** grown = (ucase**)realloc(ucases, (size_t)capacity * sizeof(ucase*));
    if (!grown) {
        log_error("FATAL ERROR: add_data_from_file(): out of memory\n");
        exit(1);
    }
    ucases = grown;
    ucases_capacity = capacity;
}

// Takes back the case the latest grading added, which is still the last in the array. The training
// step it gave the weights is not undone.
void drop_last_ucase() {
    if (!last_grading_added_case || ucases_added <= 0 || ucases_count <= builtin_ucases_count) return;
    free(ucases[--ucases_count]);
    ucases[ucases_count] = nullptr;
    ucases_added--;
    // A second undo must not take an older case with it.
    last_grading_added_case = 0;
}

// One more for every 8000 cases: 16000 cases with loaded weights give 2 + 6 = 8, with the default
// weights 12.
float ann_error_threshold() { return (float)ucases_count * 0.000125f + 6.0f + (weights_loaded ? 0.0f : 4.0f); }

float estimate_test_error() {
    if (!nn_ready || ucases_count <= 0) return TestError;
    // Samples about a sixteenth as many cases as there are built-in ones and scales the sum up by
    // 16. Mode 1 leaves the weights alone.
    float summed = sample_errors(std::max((builtin_ucases_count - 1) / 16, 1), 1) * 16.0f;
    learning_rate = summed_error_to_rate(summed);
    // A TestError near 0 means there is no earlier estimate, so the new sum is taken whole;
    // otherwise old and new count half each.
    TestError = TestError < 0.001f ? (summed + summed) / 2.0f : (summed + TestError) / 2.0f;
    warn_if_above_threshold();
    return TestError;
}

float train_ann_pass() {
    if (!nn_ready || ucases_count <= 0) return TestError;
    // Half as many training steps as there are built-in cases, the sum doubled to be comparable
    // with that of estimate_test_error. The rate set below applies from the next pass on.
    float summed = sample_errors(std::max(builtin_ucases_count / 2, 1), 2) * 2.0f;
    learning_rate = summed_error_to_rate(summed);
    if (TestError < 0.001f) {
        TestError = summed;
    } else {
        TestError = (summed + TestError) / 2.0f;
        warn_if_above_threshold();
    }
    return TestError;
}

// Returns 1 once the error is within the threshold, and 0 when the time ran out; the weights keep
// what was learned either way. The threshold can be read once because training does not change the
// number of cases.
int check_ann_state() {
    float threshold = ann_error_threshold();
    if (estimate_test_error() <= threshold) return 1;
    clock_t start = clock();
    for (;;) {
        if (train_ann_pass() <= threshold) return 1;
        // Tested after a pass, so at least one is made and the last may overrun the quarter
        // second. clock() counts processor time.
        if (clock() - start >= CLOCKS_PER_SEC / 4) return 0;
    }
}

void is_it_bad_ucase() {
    ucases_added = 0;
    if (!ucases || ucases_count <= builtin_ucases_count) return;
    // Sorting brings cases with nearly equal inputs next to each other, where the loop can compare
    // neighbours. The built-in cases keep their places.
    sort_cases(ucases + builtin_ucases_count, ucases_count - builtin_ucases_count);
    for (int i = builtin_ucases_count; i < ucases_count - 1; i++) {
        ucase* c = ucases[i];
        // Recovers the grade from its encoding, rounding: 0.6 * 5 + 0.5 truncates to 3.
        int grade = clamp_to_int(c->v[3] * 5.0f + 0.5f, 0, 1000);
        if (grade > 5) {
            log_error("is_it_bad_ucase(): ucase[3]==%f is out ouf range, ignoring the ucase\n", c->v[3]);
            remove_user_case(i);
        } else if (contradicts_grade(c, grade)) {
            remove_user_case(i);
        } else if (compare_cases(c, ucases[i + 1]) == 0) {
            // The mean is taken in days, not of the encoded values, which are square roots:
            // targets of 100 and 200 days merge to 150.
            int sum = decode_target_days(c->v[4]) + decode_target_days(ucases[i + 1]->v[4]);
            ucases[i + 1]->v[4] = sum > 4097 ? 1.0f : ann_encode_interval(sum / 2);
            remove_user_case(i);
        }
    }
}

// Writes bytes as the folder's file `name` through its temporary `temporary`
// (synced, then renamed; the file keeps its permissions), so a kill or a full
// disk leaves the old file whole. The errno of a failure in *error and the
// step it came at; a failed sync or rename is logged here, the caller logs a
// failure to open or to write the temporary in its own words.
static whole_file_step save_folder_file(const char* name, const char* temporary, const std::vector<unsigned char>& bytes,
                                        int* error) {
    char* final_path = data_dir_path(name);
    char* tmp_path = data_dir_path(temporary);
    whole_file_step step;
    *error = write_whole_file(final_path, bytes.data(), bytes.size(), 0666, tmp_path, &step);
    if (*error && step == SYNCING_TEMPORARY) log_error("Cannot close \"%s\"; %s\n", tmp_path, strerror(*error));
    if (*error && step == PLACING_TEMPORARY)
        log_error("ERROR: cannot rename \"%s\" to \"%s\"; %s\n", tmp_path, final_path, strerror(*error));
    free(final_path);
    free(tmp_path);
    return step;
}

void save_user_cases() {
    // Without an array nothing is known about the user's cases, so a file on disk is left as it
    // is.
    if (!ucases) return;
    int count = ucases_count - builtin_ucases_count;
    if (count <= 0) {
        // A file left behind would bring back cases that are gone.
        char* final_path = data_dir_path("user_cases.bin");
        remove(final_path);
        free(final_path);
        return;
    }
    std::vector<unsigned char> bytes((size_t)count * kCaseBytes);
    for (int i = 0; i < count; i++) ann_put_floats_le(&bytes[(size_t)i * kCaseBytes], ucases[builtin_ucases_count + i]->v, 5);
    int error;
    whole_file_step step = save_folder_file("user_cases.bin", "user_cases.tmp", bytes, &error);
    if (!error) return;
    char* tmp_path = data_dir_path("user_cases.tmp");
    if (step == OPENING_TEMPORARY)
        log_error("ERROR: cannot open %s, ferror(file)=%d, aborting optimization.\n", tmp_path, error);
    else if (step == WRITING_TEMPORARY)
        log_error("ERROR: cannot write %s; %s\n", tmp_path, strerror(error));
    free(tmp_path);
}

// Changes only the file. The cases in memory stay as they are, and a later save_user_cases writes
// those alone, so the appended cases must be loaded before the next save to last.
int append_to_user_cases_file(const std::string& cases) {
    bool opened;
    int read_error;
    std::vector<unsigned char> bytes = read_data_file("user_cases.bin", SIZE_MAX, &opened, &read_error);
    // A file that cannot be read whole is not written over with part of it.
    if (read_error) return EIO;
    // A part of a case at either end (a file cut short) is no case: left out.
    bytes.resize(bytes.size() - bytes.size() % kCaseBytes);
    // Only whole cases are taken: a file of 50 bytes is cut to 40, and 45 new bytes add 40, giving
    // 80.
    bytes.insert(bytes.end(), cases.begin(), cases.end() - cases.size() % kCaseBytes);
    int error;
    save_folder_file("user_cases.bin", "user_cases.tmp", bytes, &error);
    return error;
}

void save_weights() {
    std::vector<unsigned char> bytes(kWeightBytes);
    ann_put_floats_le(bytes.data(), ann_weights, ANN_WEIGHTS);
    int error;
    whole_file_step step = save_folder_file("weights.bin", "weights.tmp", bytes, &error);
    if (error && (step == OPENING_TEMPORARY || step == WRITING_TEMPORARY)) {
        char* path = data_dir_path("weights.bin");
        log_error("ERROR: cannot save ANN weights! (a problem with %s file?)\n", path);
        free(path);
    }
}

void set_grade_multipliers(int* p) {
    static const int lo[6] = {25, 40, 60, 80, 85, 110}, hi[6] = {60, 80, 90, 95, 115, 150};
    // The percents are changed in place, so the caller's array ends up with the values put in
    // force.
    for (int k = 0; k < 6; k++) p[k] = std::min(std::max(p[k], lo[k]), hi[k]);
    // A first percent of 40 before a second of 42 becomes 37.
    if (p[0] > p[1] - 5) p[0] = p[1] - 5;
    for (int k = 1; k <= 4; k++) {
        if (p[k] < p[k - 1] + 5) p[k] = p[k - 1] + 5;
        if (p[k] > p[k + 1] - 5) p[k] = p[k + 1] - 5;
    }
    if (p[5] < p[4] + 5) p[5] = p[4] + 5;
    if (p[5] > 150) p[5] = 150;
    for (int k = 0; k < 6; k++) grade_multipliers[k] = (float)p[k] * 0.01f;
}

void get_grade_multipliers(int* p) {
    // The added 0.5 rounds, so a product just below a whole number does not lose one percent.
    for (int k = 0; k < 6; k++) p[k] = clamp_to_int(grade_multipliers[k] * 100.0f + 0.5f, 0, 1000);
}

void set_default_grade_multipliers() { memcpy(grade_multipliers, kDefaultMultipliers, sizeof grade_multipliers); }

void ann_put_floats_le(unsigned char* out, const float* values, int count) {
    for (int i = 0; i < count; i++) le_put_float(out + 4 * i, values[i]);
}

void ann_get_floats_le(float* values, const unsigned char* in, int count) {
    for (int i = 0; i < count; i++) values[i] = le_get_float(in + 4 * i);
}

// Decodes into a local array, so ann_weights is not touched before the check.
int install_ann_weights_le(const unsigned char* bytes) {
    float w[ANN_WEIGHTS];
    ann_get_floats_le(w, bytes, ANN_WEIGHTS);
    return install_ann_weights(w);
}

int install_ann_weights(const float* weights) {
    // Every weight is checked before the first is copied, so a refused set changes nothing.
    // weights_loaded is left alone; load_weights sets it itself.
    for (int k = 0; k < ANN_WEIGHTS; k++)
        if (!std::isfinite(weights[k])) return 0;
    memcpy(ann_weights, weights, sizeof ann_weights);
    return 1;
}

int ucase_is_valid(const ucase* c) {
    for (int k = 0; k < 5; k++)
        if (!(c->v[k] >= 0.0f && c->v[k] <= 1.0f)) return 0;
    return 1;
}

int replace_user_cases(ucase** received, int count) {
    // Frees the user cases held so far, so received must not contain pointers taken from ucases.
    set_up_case_array();
    int kept = 0;
    for (int i = 0; i < count; i++) {
        if (ucase_is_valid(received[i])) {
            // The array now owns this case; the refused ones are freed here.
            append_user_case(received[i]);
            kept++;
        } else {
            free(received[i]);
        }
    }
    free(received);
    return kept;
}

// Clearing nn_ready makes feedback, error estimates and training do nothing until vd_nn_init. The
// weights stay, so ann_interval still predicts with them.
void free_ann() {
    if (ucases) free_user_cases();
    free(ucases);
    ucases = nullptr;
    ucases_count = 0;
    ucases_capacity = 0;
    nn_ready = 0;
}

// Scheduling asks the network for its intervals from the start on.
namespace {
struct PredictIntervals {
    // The constructor of this static object installs the hook during start-up, before any call to
    // vd_nn_init.
    PredictIntervals() { ann_interval_hook = ann_interval; }
} predict_intervals;
}  // namespace

// Leaves the network freed, with default weights and multipliers: it can predict, but learns again
// only after vd_nn_init.
void ann_reset() {
    free_ann();
    use_default_weights();
    learning_rate = 0.1f;
    TestError = 0.0f;
    set_default_grade_multipliers();
    ann_interval_hook = ann_interval;
}
