#pragma once

#include <QString>

#include "store/DbConnection.h"

// The script of a new database (store/schema.sql), built into the program.
QString c43SchemaScript();

// Creates the database file `path` with the whole schema and leaves `connection` open on it.
// An existing file is never touched. When a statement of the script fails, the half-made file
// is deleted again. Throws TDbError.
void createC43Database(TDbConnection& connection, const QString& path, bool forcedWrites = true);
