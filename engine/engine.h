// Returns every piece of process-wide engine state to its start, for tests.
#pragma once

// A seam kept on purpose: tests, fuzz targets and benchmarks open many collections in one process.
void engine_reset();
