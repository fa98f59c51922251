// ITU-T G.726 ADPCM at 16, 24, 32 and 40 kbit/s (2, 3, 4 and 5 bits per
// code) on 16-bit linear samples, bit-exact to the Recommendation.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>

namespace g726 {

// The adaptive state of one channel in one direction.  dq and sr hold the
// Recommendation's floating format (sign, 4-bit exponent, 6-bit mantissa),
// negative values stored as the format minus 0x400.
struct G726State {
    std::int32_t yl = 34816;   // locked scale factor
    std::int16_t yu = 544;     // unlocked scale factor
    std::int16_t dms = 0;      // short-term average of F
    std::int16_t dml = 0;      // long-term average of F
    std::int16_t ap = 0;       // speed control
    std::int16_t a[2] = {};    // pole coefficients
    std::int16_t b[6] = {};    // zero coefficients
    std::int16_t pk[2] = {};   // signs of the partial signal
    std::int16_t dq[6] = {32, 32, 32, 32, 32, 32};  // quantised differences
    std::int16_t sr[2] = {32, 32};                 // reconstructed signal
    std::uint8_t td = 0;       // tone detected

    friend bool operator==(const G726State&, const G726State&) = default;
};

// The Recommendation's reset values.
inline void G726Reset(G726State& s) { s = G726State{}; }

namespace detail {

// Per rate: decision levels of the quantiser (log2 |d| - y, x 128), and per
// code the reconstruction level (log2 |dq| - y, x 128), the scale-factor
// multiplier W (x 512) and the speed-control value F (x 512).
template <int Bits>
struct RateTables;

template <>
struct RateTables<2> {
    static constexpr std::array<std::int16_t, 1> quan{261};
    static constexpr std::array<std::int16_t, 4> dqln{116, 365, 365, 116};
    static constexpr std::array<std::int32_t, 4> w{-704, 14048, 14048, -704};
    static constexpr std::array<std::int16_t, 4> f{0, 0xE00, 0xE00, 0};
};

template <>
struct RateTables<3> {
    static constexpr std::array<std::int16_t, 3> quan{8, 218, 331};
    static constexpr std::array<std::int16_t, 8> dqln{-2048, 135, 273, 373, 373, 273, 135, -2048};
    static constexpr std::array<std::int32_t, 8> w{-128, 960, 4384, 18624, 18624, 4384, 960, -128};
    static constexpr std::array<std::int16_t, 8> f{0, 0x200, 0x400, 0xE00, 0xE00, 0x400, 0x200, 0};
};

template <>
struct RateTables<4> {
    static constexpr std::array<std::int16_t, 7> quan{-124, 80, 178, 246, 300, 349, 400};
    static constexpr std::array<std::int16_t, 16> dqln{-2048, 4, 135, 213, 273, 323, 373, 425,
                                                       425, 373, 323, 273, 213, 135, 4, -2048};
    static constexpr std::array<std::int32_t, 16> w{-384, 576, 1312, 2048, 3584, 6336, 11360, 35904,
                                                    35904, 11360, 6336, 3584, 2048, 1312, 576, -384};
    static constexpr std::array<std::int16_t, 16> f{0, 0, 0, 0x200, 0x200, 0x200, 0x600, 0xE00,
                                                    0xE00, 0x600, 0x200, 0x200, 0x200, 0, 0, 0};
};

template <>
struct RateTables<5> {
    static constexpr std::array<std::int16_t, 15> quan{-122, -16, 68, 139, 198, 250, 298, 339,
                                                       378, 413, 445, 475, 502, 528, 553};
    static constexpr std::array<std::int16_t, 32> dqln{
        -2048, -66, 28, 104, 169, 224, 274, 318, 358, 395, 429, 459, 488, 514, 539, 566,
        566, 539, 514, 488, 459, 429, 395, 358, 318, 274, 224, 169, 104, 28, -66, -2048};
    static constexpr std::array<std::int32_t, 32> w{
        448, 448, 768, 1248, 1280, 1312, 1856, 3200, 4512, 5728, 7008, 8960, 11456, 14080, 16928, 22272,
        22272, 16928, 14080, 11456, 8960, 7008, 5728, 4512, 3200, 1856, 1312, 1280, 1248, 768, 448, 448};
    static constexpr std::array<std::int16_t, 32> f{
        0, 0, 0, 0, 0, 0x200, 0x200, 0x200, 0x200, 0x200, 0x400, 0x600, 0x800, 0xA00, 0xC00, 0xC00,
        0xC00, 0xC00, 0xA00, 0x800, 0x600, 0x400, 0x200, 0x200, 0x200, 0x200, 0x200, 0, 0, 0, 0, 0};
};

// Number of bits needed for a non-negative value (the position of the
// value among the powers of two 1, 2, 4, ... 0x4000).
inline int Exponent(int value) { return std::bit_width(static_cast<unsigned>(value)); }

// Two's-complement negation of v when mask is -1, v itself when it is 0.
inline int Negate(int v, int mask) { return (v ^ mask) - mask; }

// FMULT: a predictor coefficient times a signal in floating format.  The
// coefficient is normalised to a 6-bit mantissa; the product's mantissa is
// shifted to its exponent.  Written without branches: signs and exponents
// of speech change from sample to sample.
inline int Fmult(int an, int srn)
{
    const int anmag = an > 0 ? an : ((-an) & 0x1FFF);
    const int bits = Exponent(anmag);
    const int anmant = anmag == 0 ? 32 : (anmag << 6) >> bits;  // anmag shifted to 6 bits
    const int wanexp = bits - 6 + ((srn >> 6) & 0xF) - 13;      // -19 .. 9
    const std::uint64_t wanmant = static_cast<std::uint64_t>((anmant * (srn & 0x3F) + 0x30) >> 4);
    const int retval = static_cast<int>(((wanmant << 19) >> (19 - wanexp)) & 0x7FFF);
    return Negate(retval, (an ^ srn) >> 31);
}

// The floating format of a 16-bit value (FLOATA / FLOATB).
inline std::int16_t ToFloat(int magnitude, bool negative)
{
    const int exp = Exponent(magnitude);
    const int f = magnitude == 0 ? 0x20 : (exp << 6) + ((magnitude << 6) >> exp);  // zero: mantissa 32
    return static_cast<std::int16_t>(f - (0x400 & -static_cast<int>(negative)));
}

// One sample's common front: the signal estimate and the step size.
struct Estimate {
    int sezi;  // zero-predictor part, 16-bit
    int se;    // signal estimate, 15-bit
    int y;     // quantiser scale factor
};

inline Estimate Predict(const G726State& s)
{
    int zero = 0;
    for (int i = 0; i < 6; ++i) zero += Fmult(s.b[i] >> 2, s.dq[i]);
    const int sezi = static_cast<std::int16_t>(zero);  // ACCUM works in 16 bits
    const int sei = static_cast<std::int16_t>(sezi + Fmult(s.a[1] >> 2, s.sr[1]) + Fmult(s.a[0] >> 2, s.sr[0]));
    int y;
    if (s.ap >= 256) {
        y = s.yu;
    } else {
        y = s.yl >> 6;
        const int dif = s.yu - y;
        const int al = s.ap >> 2;
        y += (dif * al + (0x3F & (dif >> 31))) >> 6;  // rounded towards zero
    }
    return {sezi, sei >> 1, y};
}

// RECONST, ADDA, ANTILOG: the quantised difference (sign in bit 15).
inline int Reconstruct(bool negative, int dqln, int y)
{
    const int dql = dqln + (y >> 2);
    const int dex = (dql >> 7) & 15;
    const int dqt = 128 + (dql & 127);
    const int dq = dql < 0 ? 0 : (dqt << 7) >> (14 - dex);
    return dq - (0x8000 & -static_cast<int>(negative));
}

// Adaptation after one sample: scale factors, predictor coefficients,
// delays, tone and transition detection, speed control.
template <int Bits>
inline void Update(G726State& s, int y, int wi, int fi, int dq, int sr, int dqsez)
{
    const int pk0 = dqsez < 0 ? 1 : 0;
    const int mag = dq & 0x7FFF;

    // TRANS
    const int ylint = s.yl >> 15;
    const int ylfrac = (s.yl >> 10) & 0x1F;
    const int thr = ylint > 9 ? 31 << 10 : (32 + ylfrac) << ylint;
    const int dqthr = (thr + (thr >> 1)) >> 1;
    const bool tr = s.td != 0 && mag > dqthr;

    // FUNCTW, FILTD, LIMB, FILTE
    int yu = y + ((wi - y) >> 5);
    yu = yu < 544 ? 544 : (yu > 5120 ? 5120 : yu);
    s.yu = static_cast<std::int16_t>(yu);
    s.yl += yu + ((-s.yl) >> 6);

    int a2p = 0;
    if (tr) {
        s.a[0] = s.a[1] = 0;
        for (auto& bn : s.b) bn = 0;
    } else {
        const int pks1 = pk0 ^ s.pk[0];
        // UPA2, LIMC
        a2p = s.a[1] - (s.a[1] >> 7);
        if (dqsez != 0) {
            // FA1 limited to -8192..8191 gives -0x100 .. 0xFF; LIMC keeps
            // the new coefficient within -12288..12288 (0.75).
            const int fa1 = std::clamp(Negate(s.a[0], pks1 - 1), -8192, 8191);
            a2p += fa1 >> 5;
            a2p = std::clamp(a2p + Negate(0x80, -(pk0 ^ s.pk[1])), -12288, 12288);
        }
        s.a[1] = static_cast<std::int16_t>(a2p);
        // UPA1, LIMD
        int a1 = s.a[0] - (s.a[0] >> 8);
        if (dqsez != 0) a1 += Negate(192, -pks1);
        const int a1ul = 15360 - a2p;
        a1 = a1 < -a1ul ? -a1ul : (a1 > a1ul ? a1ul : a1);
        s.a[0] = static_cast<std::int16_t>(a1);
        // UPB (the 40 kbit/s rate leaks more slowly)
        for (int i = 0; i < 6; ++i) {
            int bn = s.b[i] - (s.b[i] >> (Bits == 5 ? 9 : 8));
            if (mag != 0) bn += Negate(128, (dq ^ s.dq[i]) >> 31);
            s.b[i] = static_cast<std::int16_t>(bn);
        }
    }

    // DELAY, FLOATA, FLOATB
    for (int i = 5; i > 0; --i) s.dq[i] = s.dq[i - 1];
    s.dq[0] = ToFloat(mag, dq < 0);
    s.sr[1] = s.sr[0];
    s.sr[0] = sr == -32768 ? static_cast<std::int16_t>(-992) : ToFloat(std::abs(sr), sr < 0);
    s.pk[1] = s.pk[0];
    s.pk[0] = static_cast<std::int16_t>(pk0);

    // TONE, TRIGB
    s.td = (!tr && a2p < -11776) ? 1 : 0;

    // FILTA, FILTB, SUBTC, speed control
    s.dms = static_cast<std::int16_t>(s.dms + ((fi - s.dms) >> 5));
    s.dml = static_cast<std::int16_t>(s.dml + (((fi << 2) - s.dml) >> 7));
    if (tr) {
        s.ap = 256;
    } else if (y < 1536 || s.td == 1 || std::abs((s.dms << 2) - s.dml) >= (s.dml >> 3)) {
        s.ap = static_cast<std::int16_t>(s.ap + ((0x200 - s.ap) >> 4));
    } else {
        s.ap = static_cast<std::int16_t>(s.ap + ((-s.ap) >> 4));
    }
}

// Shared tail of encoder and decoder: reconstruct and adapt; returns the
// 16-bit reconstructed signal sr.
template <int Bits>
inline int Finish(G726State& s, const Estimate& e, unsigned code)
{
    using T = RateTables<Bits>;
    const int dq = Reconstruct((code >> (Bits - 1)) & 1, T::dqln[code], e.y);
    // ADDB: the sign-magnitude difference (15-bit magnitude) added to the
    // estimate in 16-bit two's complement.
    const int sr = static_cast<std::int16_t>(dq < 0 ? e.se - (dq & 0x7FFF) : e.se + dq);
    const int dqsez = static_cast<std::int16_t>(sr + (e.sezi >> 1) - e.se);
    Update<Bits>(s, e.y, T::w[code], T::f[code], dq, sr, dqsez);
    return sr;
}

}  // namespace detail

// Codes one 16-bit sample: it enters as the 14-bit signal sample >> 2.
template <int Bits>
inline std::uint8_t G726EncodeSample(G726State& s, std::int16_t sample)
{
    using T = detail::RateTables<Bits>;
    const detail::Estimate e = detail::Predict(s);
    const int d = (sample >> 2) - e.se;
    // LOG, SUBTB, QUAN
    const int dqm = std::abs(d);
    const int exp = detail::Exponent(dqm >> 1);
    const int mant = ((dqm << 7) >> exp) & 0x7F;
    const int dln = (exp << 7) + mant - (e.y >> 2);
    // The decision levels rise: the interval is the number of levels at or
    // below dln.
    int i = 0;
    for (std::int16_t level : T::quan) i += dln >= level;
    const int size = static_cast<int>(T::quan.size());
    unsigned code;
    if (d < 0) code = static_cast<unsigned>((size << 1) + 1 - i);
    else if (i == 0 && Bits != 2) code = static_cast<unsigned>((size << 1) + 1);  // no code 0 but at 16 kbit/s
    else code = static_cast<unsigned>(i);
    detail::Finish<Bits>(s, e, code);
    return static_cast<std::uint8_t>(code);
}

// Decodes the low Bits bits of code into a 16-bit sample.
template <int Bits>
inline std::int16_t G726DecodeSample(G726State& s, std::uint8_t code)
{
    const detail::Estimate e = detail::Predict(s);
    const int sr = detail::Finish<Bits>(s, e, code & ((1u << Bits) - 1));
    if (sr > 8191) return 32767;
    if (sr < -8192) return -32768;
    return static_cast<std::int16_t>(sr * 4);
}

// Codes one 16-bit sample (entering as the 14-bit sample >> 2); bits 2..5.
std::uint8_t G726Encode(int bits, G726State& s, std::int16_t sample);

// Decodes the low `bits` bits of code into a 16-bit sample (the 14-bit
// reconstruction << 2, saturated).
std::int16_t G726Decode(int bits, G726State& s, std::uint8_t code);

}  // namespace g726
