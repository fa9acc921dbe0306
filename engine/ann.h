// The neural network that predicts intervals: its weights, its training
// cases (built-in and the user's own), on-line training, the files
// weights.bin and user_cases.bin, and the grade multipliers.
#pragma once
#include <string>
#include "engine/items.h"

#define ANN_INPUTS 4
#define ANN_HIDDEN 32
#define ANN_WEIGHTS (ANN_INPUTS * ANN_HIDDEN + ANN_HIDDEN)

// A training case: the encoded livl, rllivl, rp and grade, then the encoded
// target interval. 20 bytes in files, little-endian floats.
struct ucase {
    float v[5];
};

// The 160 weights: for each hidden unit h the four from the inputs
// (element 4h + i), then the 32 from the hidden units to the output (128 + h).
extern float ann_weights[ANN_WEIGHTS];
// The first builtin_ucases_count entries point into the built-in table; the
// rest are the user's cases, each allocated on its own and owned here.
extern ucase** ucases;
extern int ucases_count;            // cases in ucases, built-in and the user's
extern int ucases_capacity;         // entries allocated in ucases; grows by 4096
extern u16 builtin_ucases_count;    // built-in cases at the front of ucases
extern int ucases_added;            // user cases added since the last clean-up (is_it_bad_ucase)
extern int last_grading_added_case; // 1 when the latest grading fed a case to the network, else 0
extern float learning_rate;         // step size of training; 0.1 after initialisation, then set by each error estimate
extern float TestError;             // running estimate of the summed training error; 0 after initialisation
extern int weights_loaded;          // 1 when weights.bin was read, 0 while the default weights serve
extern int nn_ready;                // 1 from vd_nn_init until the network is freed, else 0
// Per new grade 0-5, the factor applied to the observed interval to make a
// training target.
extern float grade_multipliers[6];

// Encodings shared by the network, the case files and the tests.
float ann_encode_interval(int days);
float ann_encode_rp(int rp);
float ann_encode_grade(int grade);
// o * o * 2048 + 0.5, truncated and kept within 0-2047 (NaN gives 0).
u16 ann_decode_interval(float o);

void vd_nn_init();
// mode 0: forward pass; 1: also the case's error (returned through *error);
// 2: also one back-propagation step. Returns the network's output.
float run_ann(const ucase* c, int mode, float* error);
u16 ann_interval(u16 livl, u16 rllivl, u16 rp, u16 grade);
int feedback_to_ann(u16 livl, u16 rllivl, u16 rp, u16 prev_grade, u16 scheduled, u16 elapsed,
                    u16 grade);
void add_data_from_file(int required);
void drop_last_ucase();
float estimate_test_error();
float train_ann_pass();
float ann_error_threshold();
int check_ann_state();
void is_it_bad_ucase();
void save_user_cases();
// Writes user_cases.bin anew with the whole cases among `cases` (20 bytes
// each, as the file holds them) after those it holds, through its
// temporary: the file is as it was or holds them all, never part of a case.
// 0, or the errno of the failure (a failed sync or rename logged here).
int append_to_user_cases_file(const std::string& cases);
void save_weights();
void set_grade_multipliers(int* percents);
void get_grade_multipliers(int* percents);
void set_default_grade_multipliers();

// Checked entry points for weights and cases from outside (files, server):
// a weight set with a non-finite value is refused (1 = installed, 0 = the
// previous weights stay); a case with a value that is not finite or lies
// outside 0..1 is dropped.
int install_ann_weights(const float* weights);
// The same for the 640 bytes of weights.bin or of the server's copy.
int install_ann_weights_le(const unsigned char* bytes);
// Little-endian single-precision floats, as files and the server hold them.
void ann_put_floats_le(unsigned char* out, const float* values, int count);
void ann_get_floats_le(float* values, const unsigned char* in, int count);
int ucase_is_valid(const ucase* c);
// Replaces the user's cases by `received` (each allocated with malloc);
// takes ownership of the cases and of the array. Returns the number kept.
int replace_user_cases(ucase** received, int count);
// Frees the user's cases and the network (closing a database).
void free_ann();

void ann_reset();
