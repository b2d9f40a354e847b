#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The command line's JSON written as it is produced, without a document in memory: the same
// bytes nlohmann's dump(2) gives (two-space indentation, "key": value, [] and {} when empty,
// shortest round-trip doubles with ".0" on whole numbers, strings escaped the same way).
// Output goes to stdout in large blocks; a failed write is remembered for comprobarSalida.
class TJsonCli {
  public:
    TJsonCli() = default;
    TJsonCli(const TJsonCli&) = delete;
    TJsonCli& operator=(const TJsonCli&) = delete;
    // Ends the line and writes what is left.
    ~TJsonCli();

    TJsonCli& beginObject();
    TJsonCli& endObject();
    TJsonCli& beginArray();
    TJsonCli& endArray();
    // The member name of the next value or container.
    TJsonCli& key(std::string_view name);

    TJsonCli& texto(const QString& value);
    TJsonCli& texto(std::string_view utf8);
    TJsonCli& texto(const char* utf8) { return texto(std::string_view(utf8)); }
    TJsonCli& numero(double value);
    TJsonCli& entero(std::int64_t value);
    TJsonCli& logico(bool value);
    TJsonCli& nulo();

    // What has been written, for tests; nothing reaches stdout while it is set.
    explicit TJsonCli(std::string* destino) : destino_(destino) {}

  private:
    void antes();
    void cerrar(char c);
    void escapar(std::string_view utf8);
    void escapar(QStringView text);
    void escaparAscii(std::string_view chars);
    void vaciarSiLleno();

    struct Nivel {
        bool vacio = true;
    };
    std::string buf_;
    std::vector<Nivel> niveles_;
    bool tras_clave_ = false;
    std::string* destino_ = nullptr;
};
