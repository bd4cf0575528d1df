#pragma once

// Where a running Parlivo answers on the session bus.
namespace ParlivoBus {

inline constexpr char ServiceName[] = "org.parlivo.Parlivo";
inline constexpr char ObjectPath[] = "/";
inline constexpr char Interface[] = "org.parlivo.Parlivo1";

// The D-Bus error names of the service's refusals and failures.
inline constexpr char ErrorUnknownLanguage[] = "org.parlivo.Parlivo1.Error.UnknownLanguage";
inline constexpr char ErrorSameLanguage[] = "org.parlivo.Parlivo1.Error.SameLanguage";
inline constexpr char ErrorLanguageUnclear[] = "org.parlivo.Parlivo1.Error.LanguageUnclear";
inline constexpr char ErrorTextTooLong[] = "org.parlivo.Parlivo1.Error.TextTooLong";
inline constexpr char ErrorEmptyText[] = "org.parlivo.Parlivo1.Error.EmptyText";
inline constexpr char ErrorBusy[] = "org.parlivo.Parlivo1.Error.Busy";
inline constexpr char ErrorNotAWord[] = "org.parlivo.Parlivo1.Error.NotAWord";
inline constexpr char ErrorFailed[] = "org.parlivo.Parlivo1.Error.TranslationFailed";

} // namespace ParlivoBus
