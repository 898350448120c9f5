// The storage subsystem's public face: the file layer over plain files and group archives,
// database files, the game's data set and the data-set builder of the authoring tools.
#pragma once

#include "storage/archive.h"
#include "storage/data_set.h"
#include "storage/db_file.h"
#include "storage/file.h"
#include "storage/names.h"
#include "storage/scramble.h"
