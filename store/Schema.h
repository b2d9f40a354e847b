#pragma once

#include <QString>

#include "store/DbConnection.h"

// The script of a new database (store/schema.sql), built into the program.
QString c43SchemaScript();

// Creates the database file `path` with the whole schema and leaves `connection` open on it.
// An existing file is never touched. The file is built under a temporary name in the same
// folder and renamed to `path` only when the schema is whole; on any failure the half-made
// file is deleted again and `path` does not exist. Throws TDbError.
void createC43Database(TDbConnection& connection, const QString& path, bool forcedWrites = true);
// Same on a target: an embedded file as above, or a database on a Firebird server, which the
// server refuses to create when it exists. A failing script drops the half-made database.
void createC43Database(TDbConnection& connection, const TDbTarget& target,
                       bool forcedWrites = true);
