#pragma once

#include <QElapsedTimer>
#include <QString>
#include <cstdint>

class TDialogKit;

// Where a long step says what it is doing and how far it has come ("PDF: página 120 de 322").
// The desktop shows the text in its wait window; without a receiver nothing is said.
class TProgreso {
  public:
    virtual ~TProgreso() = default;
    virtual void avance(const QString& texto) = 0;
};

// Progress that goes to the dialog kit's wait window.
class TProgresoEspera : public TProgreso {
  public:
    explicit TProgresoEspera(TDialogKit& kit) : kit_(kit) {}
    void avance(const QString& texto) override;

  private:
    TDialogKit& kit_;
};

// Counts the units of one step and tells the receiver "<texto with %1 done and %2 total>"
// with Spanish thousands ("12.000 de 19.600"): at the first unit, then at most every
// `intervaloMs`, and always at the last, so thousands of units cost a handful of texts.
class TAvance {
  public:
    // `plantilla` holds %1 (units done) and %2 (total); a null receiver makes this a no-op.
    TAvance(TProgreso* receptor, QString plantilla, std::int64_t total, int intervaloMs = 100);

    void paso(std::int64_t hechos);
    std::int64_t total() const { return total_; }

  private:
    TProgreso* receptor_;
    QString plantilla_;
    std::int64_t total_;
    int intervaloMs_;
    QElapsedTimer reloj_;
};

// A whole number with "." between thousands, whatever the process locale: 19600 -> "19.600".
QString formatMiles(std::int64_t value);
