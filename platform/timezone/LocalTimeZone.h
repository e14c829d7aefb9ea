#pragma once

#include <QDateTime>

#include <optional>

// The computer's time zone as the date code needs it: biases in minutes with
// the Windows sign convention (UTC = local time + bias), so US Eastern time
// has bias 300, standard bias 0 and daylight bias -60. The bias in force at an
// instant is bias + daylightBias while daylight saving time is in force, else
// bias + standardBias.
//
// The program asks LocalTimeZone::current(); the system backend is the
// default, tests install a FixedTimeZone.
class LocalTimeZone
{
public:
    struct Biases {
        int bias = 0;
        int standardBias = 0;
        int daylightBias = 0;
        bool daylightInForce = false;

        int biasInForce() const { return bias + (daylightInForce ? daylightBias : standardBias); }
        bool operator==(const Biases&) const = default;
    };

    virtual ~LocalTimeZone() = default;
    // The biases at instant; std::nullopt when the platform cannot report them.
    virtual std::optional<Biases> biasesAt(const QDateTime& instant) const = 0;

    // The zone in use; never null.
    static LocalTimeZone& current();
    // Installs zone (not owned); nullptr restores the system zone.
    static void setCurrent(LocalTimeZone* zone);
};

// Reports the same values whatever the instant; std::nullopt plays a platform
// that cannot report its zone.
class FixedTimeZone : public LocalTimeZone
{
public:
    explicit FixedTimeZone(std::optional<Biases> biases = Biases{})
        : m_biases(biases)
    {
    }
    std::optional<Biases> biasesAt(const QDateTime&) const override { return m_biases; }
    void setBiases(std::optional<Biases> biases) { m_biases = biases; }

private:
    std::optional<Biases> m_biases;
};
