// The network: its built-in table and default weights, the forward pass,
// learning from reviews, undo, cleaning the user's cases, the grade
// multipliers, and the weights.bin and user_cases.bin files.
#include "engine/ann_builtin.h"
#include "killed_writes.h"
#include "temp_dir.h"
#include "scheduling_fixture.h"

#include <cmath>
#include <sys/stat.h>

// Exercises the network through its global state: the weights in ann_weights and the training
// cases in ucases, where the user's cases follow the built-in ones from builtin_ucases_count on.
// The fixture opens a data folder, and a test that needs weights.bin or user_cases.bin writes it
// there before vd_nn_init reads it. A test then installs weights, grades reviews or replaces
// cases, and compares the arrays, the log or the saved files with what it expects. Since the state
// is global, rows of one table build on what earlier rows left, unless ann_reset comes between
// them.
class AnnTest : public SchedulingTest {
protected:
    void SetUp() override {
        SchedulingTest::SetUp();
        open_folder();
    }

    // The case comes from malloc. The table test frees its own, while tests that pass cases to
    // replace_user_cases leave them to it and do not free them. The target goes through the same
    // encoding as the two intervals.
    static ucase* make_case(int livl, int rllivl, int rp, int grade, int target) {
        ucase* c = (ucase*)malloc(sizeof(ucase));
        *c = ucase{{ann_encode_interval(livl), ann_encode_interval(rllivl), ann_encode_rp(rp), ann_encode_grade(grade),
                    ann_encode_interval(target)}};
        return c;
    }

    // Undoes the interval encoding: a target is kept as the square root of its share of 2048 days,
    // so 0.375 gives 0.140625 * 2048 = 288. The added half rounds to the nearest day, where the
    // cast alone would cut a value just under a whole day to the day before.
    static int decoded_target(const ucase* c) { return (int)(c->v[4] * c->v[4] * 2048.0f + 0.5f); }

    // Each weight lies 0.001 above the one before, so a weight read from the wrong place differs
    // from the expected one. 160 weights from 0.5 make 640 bytes and end at 0.659.
    static std::vector<unsigned char> weight_bytes(size_t count, float value) {
        std::vector<unsigned char> out;
        for (size_t k = 0; k < count; k++) append_float_le(out, value + (float)k * 0.001f);
        return out;
    }
};

TEST_F(AnnTest, BuiltInTableHoldsItsCountsPerGradeAndTheTellingRows) {
    ASSERT_EQ(ANN_BUILTIN_CASES, 1543);
    // The six counts add up to the 1543 asserted above, so a case moved from one grade to another
    // shows here although the total stays right.
    const int per_grade[6] = {108, 165, 229, 324, 454, 263};
    int counted[6] = {0}, previous = 0;
    for (const ucase& c : ann_builtin_cases) {
        ASSERT_TRUE(ucase_is_valid(&c));
        // A grade is kept as a fraction of 5, so 0.6 stands for grade 3. Without the added half, a
        // product slightly below 3 would be cut to 2.
        int g = (int)(c.v[3] * 5.0f + 0.5f);
        // As previous starts at 0, this also keeps a negative g from being used as an index into
        // counted.
        ASSERT_GE(g, previous) << "ordered by grade";
        previous = g;
        counted[g]++;
    }
    for (int g = 0; g < 6; g++) EXPECT_EQ(counted[g], per_grade[g]) << g;

    struct Row {
        int livl, rllivl, rp, grade, days;
    } telling[] = {{0, 0, 0, 0, 0},        {18, 18, 1, 3, 30},     {18, 18, 5, 3, 21},
                   {18, 45, 1, 3, 110},    {800, 800, 5, 5, 2000}, {1800, 1800, 5, 5, 2048}};
    for (const Row& r : telling) {
        ucase* want = make_case(r.livl, r.rllivl, r.rp, r.grade, r.days);
        bool found = false;
        // All five floats are compared bit by bit, so the encoders must reproduce the table's
        // values exactly; a case that merely rounds to the same days does not count as found.
        for (const ucase& c : ann_builtin_cases) found = found || memcmp(c.v, want->v, sizeof c.v) == 0;
        EXPECT_TRUE(found) << r.livl << " " << r.rllivl << " " << r.rp << " " << r.grade;
        free(want);
    }
}

TEST_F(AnnTest, DefaultWeightsPassTheCheckAndLandNearTheTellingRows) {
    vd_nn_init();
    // With no weights.bin in the folder the default weights are in use; had a file been loaded,
    // the checks below would measure the wrong weights.
    ASSERT_EQ(weights_loaded, 0);
    EXPECT_EQ(ucases_count, 1543);
    // Measured before check_ann_state, which may train: the default weights have to meet the
    // threshold as they stand.
    EXPECT_LE(estimate_test_error(), ann_error_threshold());
    EXPECT_EQ(check_ann_state(), 1);

    // Tolerance: 15 % of the target (at least 1 day). The generator draws the
    // table's cases with a scatter of 8 % (one standard deviation) around its
    // model of forgetting, and a network of 160 weights fits the whole table,
    // not single rows, so a telling row may sit up to about twice that
    // scatter away; a wrong table or untrained weights miss by far more.
    struct Row {
        u16 livl, rllivl, rp, grade;
        int days;
    } telling[] = {{0, 0, 0, 0, 0},        {18, 18, 1, 3, 30},     {18, 18, 5, 3, 21},
                   {18, 45, 1, 3, 110},    {800, 800, 5, 5, 2000}, {1800, 1800, 5, 5, 2047}};
    for (const Row& r : telling) {
        int got = ann_interval(r.livl, r.rllivl, r.rp, r.grade);
        // The floor of one day matters for the first row, where 15 % of 0 would demand an exact 0.
        // For 21 days the margin is 3.15, for 2000 it is 300.
        EXPECT_NEAR(got, r.days, std::max(1.0, 0.15 * r.days))
            << r.livl << " " << r.rllivl << " " << r.rp << " " << r.grade;
    }
}

TEST_F(AnnTest, CheckGivesUpWhenTrainingCannotReachTheThreshold) {
    vd_nn_init();
    // A saturated output (hidden units at 0.5, output f(1600) = 1) has no
    // gradient, so no training pass can lower the error.
    float w[ANN_WEIGHTS];
    // The first 4 * ANN_HIDDEN weights lead from the inputs to the hidden units, the rest from the
    // hidden units to the output. Zeros in the first part give each hidden unit f(0) = 0.5, and 32
    // * 0.5 * 100 is the 1600 named above.
    for (int k = 0; k < ANN_WEIGHTS; k++) w[k] = k < 4 * ANN_HIDDEN ? 0.0f : 100.0f;
    ASSERT_EQ(install_ann_weights(w), 1);
    weights_loaded = 1;

    EXPECT_EQ(check_ann_state(), 0);
    // The error left in TestError must still be above the threshold, which shows that the 0
    // returned stands for training that failed and not for a check that was skipped.
    EXPECT_GT(TestError, ann_error_threshold());
    EXPECT_NE(error_log().find("WARNING: TestError="), std::string::npos);
}

TEST_F(AnnTest, ForwardPassRaisesZeroInputsToTheFloor) {
    // Inputs at 2^-9 drive every hidden unit to f(4 * 2^-9 * 1000) = 0.9996;
    // output f(32 * 0.9996 * -0.1) = 0.0392, which decodes to 3 days. Zero
    // inputs would leave the hidden units at 0.5 and give 58 days.
    float w[ANN_WEIGHTS];
    for (int k = 0; k < ANN_WEIGHTS; k++) w[k] = k < 4 * ANN_HIDDEN ? 1000.0f : -0.1f;
    ASSERT_EQ(install_ann_weights(w), 1);
    // 0.0392 squared times 2048 is 3.15, hence 3 days. With hidden units at 0.5 the output would
    // be f(32 * 0.5 * -0.1) = f(-1.6) = 0.168, which squares to the 58 days.
    EXPECT_EQ(ann_interval(0, 0, 0, 0), 3);
}

// A training step moves every weight down the slope of the case's error,
// by the learning rate: each change matches the error's slope found by
// nudging that weight alone (central differences), for a target above and
// one below the network's output.
TEST_F(AnnTest, TrainingStepFollowsTheSlopeOfTheError) {
    // Weights that keep every unit well inside its curve (the output near
    // one half, where the error has a slope worth measuring), none of the
    // output weights 1 or -1, so that a missing factor of one shows.
    float start[ANN_WEIGHTS];
    for (int h = 0; h < ANN_HIDDEN; h++) {
        // The remainder runs from 0 to 10, so these weights lie between -1 and 1 in steps of 0.2,
        // in a pattern that differs between neighbouring hidden units.
        for (int i = 0; i < ANN_INPUTS; i++) start[ANN_INPUTS * h + i] = 0.2f * (float)((h * 5 + i * 3) % 11 - 5);
        // Sizes run from 0.3 to 1.2 in steps of 0.15, which passes from 0.9 to 1.05 and so misses
        // 1. Alternating signs let the units' contributions largely cancel, which keeps the output
        // near the middle of its curve.
        start[ANN_INPUTS * ANN_HIDDEN + h] = (h % 2 ? 1.0f : -1.0f) * (0.3f + 0.15f * (float)(h % 7));
    }
    // A rate other than 1 makes a step that leaves the rate out come out twice as large as
    // expected.
    const float rate = 0.5f;
    const float nudge = 1.0f / 64;
    struct Row {
        const char* what;
        ucase c;
    } rows[] = {
        {"target above the output", {{0.3f, 0.6f, 0.2f, 0.8f, 0.95f}}},
        {"target below the output", {{0.7f, 0.1f, 0.9f, 0.4f, 0.05f}}},
    };
    // Installs the given weights afresh for each measurement, so nothing carries over from one
    // nudge to the next. Mode 1 of run_ann reports the case's error through the pointer; the
    // training step below uses mode 2 and passes no pointer.
    auto errorWith = [](const float* weights, const ucase& c) {
        install_ann_weights(weights);
        float error = 0;
        run_ann(&c, 1, &error);
        return (double)error;
    };
    for (const Row& r : rows) {
        double slope[ANN_WEIGHTS];
        for (int k = 0; k < ANN_WEIGHTS; k++) {
            float w[ANN_WEIGHTS];
            // Copied anew for each k, so that weight k alone differs from start; otherwise the
            // nudges of earlier weights would add up.
            std::copy(start, start + ANN_WEIGHTS, w);
            w[k] = start[k] + nudge;
            double up = errorWith(w, r.c);
            w[k] = start[k] - nudge;
            // The two errors lie 2 * nudge = 1/32 apart in weight k. Measuring on both sides
            // cancels the curvature of the error, which a difference taken on one side would mix
            // into the slope.
            slope[k] = (up - errorWith(w, r.c)) / (2 * nudge);
        }
        // The last measurement left a nudged weight installed, so the training step has to begin
        // from start again.
        ASSERT_EQ(install_ann_weights(start), 1);
        learning_rate = rate;
        run_ann(&r.c, 2, nullptr);
        for (int k = 0; k < ANN_WEIGHTS; k++) {
            double expected = -rate * slope[k];
            // The 1 % covers what the finite nudge misses of the true slope, and the fixed 1e-5
            // covers float rounding where the expected change is close to zero.
            EXPECT_NEAR(ann_weights[k] - start[k], expected, 1e-5 + 0.01 * std::fabs(expected))
                << r.what << ": weight " << k;
        }
    }
}

TEST_F(AnnTest, FeedbackAddsACaseOnlyWhenTheReviewTeachesSomething) {
    vd_nn_init();
    struct Row {
        const char* what;
        std::vector<int> table;
        u16 livl, rllivl, prev_grade, scheduled, elapsed, grade;
        int result, target;  // target -1: no case added
    } rows[] = {
        {"grade 5 two days early on 100 passes", {0, 0, 9, 30, 9, 0}, 18, 18, 3, 100, 98, 5, 0, 109},
        {"grade 5 three days early on 100 is rejected", {0, 0, 9, 30, 9, 0}, 18, 18, 3, 100, 97, 5, 1, -1},
        {"grade 3 after 11 days on 10 (91 %) is rejected", {0, 0, 9, 30, 9, 0}, 18, 18, 3, 10, 11, 3, 1, -1},
        {"grade 3 on time: base 10, target 9", {0, 0, 9, 30, 9, 0}, 18, 18, 3, 10, 10, 3, 0, 9},
        {"no day elapsed", {0, 0, 9, 30, 9, 0}, 18, 18, 3, 10, 0, 3, 1, -1},
        {"the scheduler gives the target already", {0, 0, 1, 1, 1, 0}, 1, 1, 3, 1, 1, 4, 0, -1},
        {"the grade rule pulls the target across the schedule", {0, 0, 5, 100, 10, 0}, 18, 18, 3, 80, 80, 4, 1, -1},
        {"a target above the real interval contradicts grade 0", {5, 5, 0, 0, 0, 0}, 2, 2, 0, 10, 10, 3, 0, -1},
    };
    for (const Row& r : rows) {
        use_table(r.table);
        // Taken anew for each row, because the network is initialised once and the cases added by
        // earlier rows stay in it.
        int before = user_case_count();
        float weight0 = ann_weights[0];
        EXPECT_EQ(feedback_to_ann(r.livl, r.rllivl, 1, r.prev_grade, r.scheduled, r.elapsed, r.grade), r.result)
            << r.what;
        // Checked apart from the result, since a result of 0 does not mean that a case was added:
        // two rows return 0 with nothing learned, one because the target is scheduled already and
        // one because the target contradicts grade 0.
        EXPECT_EQ(last_grading_added_case, r.target >= 0 ? 1 : 0) << r.what;
        if (r.target < 0) {
            EXPECT_EQ(user_case_count(), before) << r.what;
            // The checks below read the last entry of ucases, which for such a row would be a case
            // from an earlier row or a built-in one.
            continue;
        }
        ASSERT_EQ(user_case_count(), before + 1) << r.what;
        ucase* added = ucases[ucases_count - 1];
        EXPECT_EQ(decoded_target(added), r.target) << r.what;
        EXPECT_EQ(added->v[0], ann_encode_interval(r.livl)) << r.what;
        EXPECT_EQ(added->v[3], ann_encode_grade(r.prev_grade)) << r.what;
        EXPECT_NE(ann_weights[0], weight0) << r.what << ": trained once on the new case";
    }
}

TEST_F(AnnTest, DropLastCaseUndoesOnlyTheLatestGradingsCase) {
    vd_nn_init();
    use_table({0, 0, 9, 30, 9, 0});
    feedback_to_ann(18, 18, 1, 3, 10, 10, 3);
    feedback_to_ann(18, 18, 1, 3, 10, 10, 3);
    // Two equal gradings give two cases; equal states are merged by the cleaning, not when a case
    // is added.
    ASSERT_EQ(user_case_count(), 2);

    drop_last_ucase();
    EXPECT_EQ(user_case_count(), 1);
    EXPECT_EQ(ucases_added, 1);
    drop_last_ucase();
    EXPECT_EQ(user_case_count(), 1) << "a second undo takes nothing";

    feedback_to_ann(18, 18, 1, 3, 10, 10, 3);
    feedback_to_ann(18, 18, 1, 3, 10, 11, 3);  // rejected
    // The rejected grading came after one that added a case. The undo must go by the latest
    // grading and not reach back to the case before it.
    drop_last_ucase();
    EXPECT_EQ(user_case_count(), 2) << "the latest grading added nothing";

    feedback_to_ann(18, 18, 1, 3, 10, 10, 3);
    is_it_bad_ucase();
    // Counted after the cleaning, which may itself merge the equal cases of this test, so that the
    // comparison below sees the undo alone.
    int cleaned = user_case_count();
    drop_last_ucase();
    EXPECT_EQ(user_case_count(), cleaned) << "cleaning reorders the cases; the undo no longer applies";
}

TEST_F(AnnTest, GradeMultipliersAreCorrectedInPlace) {
    // The rows show corrections in both directions: 70 for grade 0 comes down to 60, while 70 for
    // grade 5 goes up to 110. The last row brings out the floors 25, 40, 60, 80 and 85 and the
    // ceiling of 150; sets that already fit come back unchanged.
    struct Row {
        int in[6], out[6];
    } rows[] = {
        {{70, 70, 70, 70, 70, 70}, {60, 65, 70, 80, 85, 110}},
        {{60, 60, 60, 60, 60, 60}, {55, 55, 60, 80, 85, 110}},
        {{25, 80, 90, 95, 115, 150}, {25, 80, 90, 95, 115, 150}},
        {{40, 60, 80, 90, 100, 125}, {40, 60, 80, 90, 100, 125}},
        {{0, 0, 0, 0, 0, 500}, {25, 40, 60, 80, 85, 150}},
    };
    // The reference is not const because set_grade_multipliers writes the corrected percentages
    // back into the array it is given.
    for (Row& r : rows) {
        set_grade_multipliers(r.in);
        int back[6];
        get_grade_multipliers(back);
        for (int k = 0; k < 6; k++) {
            EXPECT_EQ(r.in[k], r.out[k]) << k;
            EXPECT_EQ(back[k], r.out[k]) << k;
            // The engine holds factors where the callers pass percentages: 125 becomes 1.25.
            EXPECT_FLOAT_EQ(grade_multipliers[k], r.out[k] * 0.01f) << k;
        }
    }
    set_default_grade_multipliers();
    int back[6];
    get_grade_multipliers(back);
    EXPECT_EQ(std::vector<int>(back, back + 6), (std::vector<int>{40, 60, 80, 90, 100, 125}));
}

TEST_F(AnnTest, CleaningMergesEqualStatesAndDropsContradictions) {
    vd_nn_init();
    ucase** cases = (ucase**)malloc(4 * sizeof(ucase*));
    // These two share one state and differ in the target alone, so they become one case with the
    // mean target, (10 + 20) / 2 = 15.
    cases[0] = make_case(18, 18, 1, 3, 10);
    cases[1] = make_case(18, 18, 1, 3, 20);
    cases[2] = make_case(50, 5, 1, 0, 30);  // grade 0 with a target above the real interval
    cases[3] = make_case(5, 5, 1, 3, 8);
    // Copied by value before the cases are handed over, because the cleaning may free or move the
    // case behind the pointer.
    ucase keep_small = *cases[3];
    ASSERT_EQ(replace_user_cases(cases, 4), 4);
    // Set by hand to something other than 0, so that the 0 expected below proves that the cleaning
    // resets it. A stale count would let an undo drop a case that is not the latest.
    ucases_added = 3;

    is_it_bad_ucase();

    EXPECT_EQ(ucases_added, 0);
    ASSERT_EQ(user_case_count(), 2);
    std::vector<int> targets;
    for (int i = builtin_ucases_count; i < ucases_count; i++) targets.push_back(decoded_target(ucases[i]));
    // Sorted because the cleaning may leave the cases in another order.
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, (std::vector<int>{8, 15}));
    // The case that had nothing to merge with must survive bit for bit, not merely with the same
    // target in whole days.
    bool small_kept = false;
    for (int i = builtin_ucases_count; i < ucases_count; i++)
        small_kept = small_kept || memcmp(ucases[i], &keep_small, sizeof keep_small) == 0;
    EXPECT_TRUE(small_kept);
}

TEST_F(AnnTest, WeightsFileIsCheckedBeforeUse) {
    float nan = std::nanf("");
    std::vector<unsigned char> with_nan = weight_bytes(160, 0.5f);
    std::vector<unsigned char> nan_bytes;
    append_float_le(nan_bytes, nan);
    // Replaces weight 7, bytes 28 to 31, while the file keeps its full length, so that the value
    // alone can be the reason for refusing it.
    std::copy(nan_bytes.begin(), nan_bytes.end(), with_nan.begin() + 4 * 7);
    std::vector<unsigned char> short_file = weight_bytes(160, 0.5f);
    short_file.pop_back();
    // 175 weights make 700 bytes, and the first 640 of them are the same as in a file of 160
    // weights.
    std::vector<unsigned char> long_file = weight_bytes(175, 0.5f);

    struct Row {
        const char* what;
        std::vector<unsigned char> bytes;
        int loaded;
        const char* logged;
    } rows[] = {
        {"639 bytes", short_file, 0, "load_weights(): Error while reading weights.bin file"},
        {"longer than 640 bytes: the first 640", long_file, 1, nullptr},
        {"a weight that is not a number", with_nan, 0, "weights.bin holds values that are not numbers"},
    };
    for (const Row& r : rows) {
        write_file("weights.bin", r.bytes);
        remove(file_path("error.log").c_str());
        // Without the reset, vd_nn_init would log its warning about a network already initialised,
        // and the row that expects an empty log would fail.
        ann_reset();
        vd_nn_init();
        EXPECT_EQ(weights_loaded, r.loaded) << r.what;
        // Null stands for the weights of the file, worked out by the same expression as in
        // weight_bytes, so the comparison below can be exact.
        const float* expected = r.loaded ? nullptr : ann_default_weights;
        for (int k = 0; k < ANN_WEIGHTS; k++) {
            float want = expected ? expected[k] : 0.5f + (float)k * 0.001f;
            ASSERT_EQ(ann_weights[k], want) << r.what << " weight " << k;
        }
        if (r.logged)
            EXPECT_NE(error_log().find(r.logged), std::string::npos) << r.what;
        else
            EXPECT_EQ(error_log(), "") << r.what;
    }
}

TEST_F(AnnTest, UserCasesFileDropsDamagedAndPartialRecords) {
    std::vector<unsigned char> bytes;
    const float good1[5] = {0.25f, 0.5f, 0.0078125f, 0.6f, 0.375f};
    const float good2[5] = {0.125f, 0.125f, 0.015625f, 1.0f, 0.5f};
    const float not_a_number[5] = {0.25f, std::nanf(""), 0.0f, 0.6f, 0.5f};
    const float out_of_range[5] = {0.25f, 0.5f, 0.0f, 0.6f, 1.5f};
    // Good and damaged records alternate, so dropping one must not shift the reading of the next.
    // The second good record has a grade of 1.0, which is still in range.
    for (const float* c : {good1, not_a_number, good2, out_of_range})
        for (int k = 0; k < 5; k++) append_float_le(bytes, c[k]);
    // Seven bytes are less than one record of 20, so this tail is left out without being counted
    // among the 2 damaged cases in the log.
    for (int k = 0; k < 7; k++) bytes.push_back(0x3f);
    write_file("user_cases.bin", bytes);

    vd_nn_init();

    ASSERT_EQ(user_case_count(), 2);
    EXPECT_EQ(memcmp(ucases[1543]->v, good1, sizeof good1), 0);
    EXPECT_EQ(memcmp(ucases[1544]->v, good2, sizeof good2), 0);
    EXPECT_NE(error_log().find("2 damaged training cases dropped"), std::string::npos);

    // Written back little-endian, through the temporary.
    save_user_cases();
    std::vector<unsigned char> expected;
    for (const float* c : {good1, good2})
        for (int k = 0; k < 5; k++) append_float_le(expected, c[k]);
    EXPECT_EQ(read_file("user_cases.bin"), expected);
    EXPECT_TRUE(read_file("user_cases.tmp").empty());

    // A second initialisation replaces the cases in memory by the file's.
    vd_nn_init();
    // A second load that appended to the cases in memory would give 4.
    EXPECT_EQ(user_case_count(), 2);
    EXPECT_NE(error_log().find("WARNING: calling vd_nn_init() on initialized NN.\n"), std::string::npos);
}

TEST_F(AnnTest, SavingWithoutUserCasesRemovesTheStaleFile) {
    std::vector<unsigned char> bytes;
    for (float v : {0.25f, 0.5f, 0.0f, 0.6f, 0.375f}) append_float_le(bytes, v);
    write_file("user_cases.bin", bytes);
    vd_nn_init();
    ASSERT_EQ(user_case_count(), 1);

    // With no user cases left, the save has to delete the file; otherwise the next vd_nn_init
    // would bring the old case back.
    EXPECT_EQ(replace_user_cases(nullptr, 0), 0);
    save_user_cases();

    EXPECT_EQ(access(file_path("user_cases.bin").c_str(), F_OK), -1);
}

TEST_F(AnnTest, CasesFromOutsideAreCheckedAndWeightsWithNonFiniteValuesRefused) {
    vd_nn_init();
    ucase** cases = (ucase**)malloc(3 * sizeof(ucase*));
    cases[0] = make_case(18, 18, 1, 3, 30);
    cases[1] = make_case(18, 18, 1, 3, 30);
    cases[1]->v[2] = INFINITY;
    cases[2] = make_case(18, 18, 1, 3, 30);
    cases[2]->v[0] = -0.5f;
    // The return value counts the cases accepted: the infinite and the negative one are dropped
    // and the first is kept.
    EXPECT_EQ(replace_user_cases(cases, 3), 1);
    EXPECT_EQ(user_case_count(), 1);

    float w[ANN_WEIGHTS];
    memcpy(w, ann_weights, sizeof w);
    float before = w[3];
    // The other weights equal those in use, so this one decides the refusal, and the check of
    // ann_weights[3] shows that it was not copied before it was found.
    w[3] = INFINITY;
    EXPECT_EQ(install_ann_weights(w), 0);
    EXPECT_EQ(ann_weights[3], before);
}

TEST_F(AnnTest, WeightsAreSavedLittleEndian) {
    float w[ANN_WEIGHTS] = {1.0f, -2.0f};
    ASSERT_EQ(install_ann_weights(w), 1);
    save_weights();
    std::vector<unsigned char> bytes = read_file("weights.bin");
    ASSERT_EQ(bytes.size(), 640u);
    // 1.0 has the bits 3f800000 and -2.0 the bits c0000000, each written with its lowest byte
    // first. The remaining weights are zero.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 8),
              (std::vector<unsigned char>{0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0xc0}));
}

// The network's files are written through their temporaries: a save killed
// part way, or one that meets a full disk, leaves the file as it was, and the
// next save takes over the temporary a killed one left. Each keeps the
// permissions its owner gave it.
TEST_F(AnnTest, AKillOrAFullDiskDuringASaveLeavesTheFileWhole) {
    vd_nn_init();
    ucase** cases = (ucase**)malloc(40 * sizeof(ucase*));
    // The intervals differ from case to case, so no two cases share a state. 40 cases of 20 bytes
    // make the 800 bytes expected below.
    for (int i = 0; i < 40; i++) cases[i] = make_case(i, i, 1, 3, 2 * i + 1);
    ASSERT_EQ(replace_user_cases(cases, 40), 40);
    struct Row {
        const char* file;
        const char* temporary;
        void (*save)();
        size_t size;
    } rows[] = {{"weights.bin", "weights.tmp", save_weights, 640}, {"user_cases.bin", "user_cases.tmp", save_user_cases, 800}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        // The old file has the size of a full save, so its content, and not its length, tells
        // whether it was replaced.
        const std::vector<unsigned char> old(r.size, 0x5a);
        write_file(r.file, old);
        ASSERT_EQ(chmod(file_path(r.file).c_str(), 0640), 0);
        // 100 bytes fall short of both 640 and 800, so each save dies part way. Repeating it shows
        // that temporaries do not pile up.
        for (int kills = 0; kills < 3; kills++) ASSERT_TRUE(killedWhileWriting(100, r.save));
        EXPECT_EQ(read_file(r.file), old);
        EXPECT_EQ(names_in(folder_.path()).count(r.temporary), 1u) << "one temporary, whatever the kills";

        remove(file_path("error.log").c_str());
        {
            // Held in a block of its own so that the limit ends before the last save, which needs
            // the full size.
            fileSizeLimit full(100);
            r.save();
        }
        EXPECT_EQ(read_file(r.file), old);
        // A save that fails but lives on removes its temporary, unlike a killed one, which cannot.
        EXPECT_EQ(names_in(folder_.path()).count(r.temporary), 0u);
        EXPECT_NE(error_log().find("ERROR: cannot"), std::string::npos) << error_log();

        r.save();
        std::vector<unsigned char> saved = read_file(r.file);
        EXPECT_EQ(saved.size(), r.size);
        EXPECT_NE(saved, old);
        EXPECT_EQ(names_in(folder_.path()).count(r.temporary), 0u);
        struct stat st;
        ASSERT_EQ(stat(file_path(r.file).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
    }
}
