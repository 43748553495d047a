// The run-length op writer, reachable as bmptest::RleWriter.
#pragma once

#include "bmp_writer.h"
#include "bmp_writer/rle_writer.h"
