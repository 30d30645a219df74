/*
 * Defines the closed sets of values used across the game and the texts that stand for them. A
 * variant's underlying number is its index into the matching `texts` array, which is how enum_name
 * finds its text, so enumerators and texts have to be added, removed or reordered together. The
 * array length comes from its initializer, so the compiler does not report a forgotten text.
 * Value-initializing one of these enums gives its first enumerator, which makes the choice of
 * first entry matter to the records that use `{}`.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace veldmark {

// The game's closed sets. Each has one name table, in declaration order,
// giving the one text under which a variant is saved.
template <class E>
struct EnumNames;

// Phase, Difficulty and TrainingFocus are saved in lower case with underscores, while the enums
// below them use the enumerator's own spelling. The two styles are not interchangeable: this
// YouthGateway is "youth_gateway", but the one in CompetitionKind is "YouthGateway".
enum class Phase : std::uint8_t { YouthGateway, Senior, Failed };
template <>
struct EnumNames<Phase> {
  static constexpr std::string_view texts[] = {"youth_gateway", "senior", "failed"};
};

enum class Difficulty : std::uint8_t { Easy, Medium, Hard };
template <>
struct EnumNames<Difficulty> {
  static constexpr std::string_view texts[] = {"easy", "medium", "hard"};
};

enum class TrainingFocus : std::uint8_t { Balanced, Fitness, Technical, Tactical, Attacking, Defensive,
  YouthDevelopment, Recovery };
template <>
struct EnumNames<TrainingFocus> {
  static constexpr std::string_view texts[] = {"balanced", "fitness", "technical", "tactical", "attacking",
      "defensive", "youth_development", "recovery"};
};

enum class FounderBackground : std::uint8_t { FormerYouthCoach, LocalEntrepreneur, ExPlayer,
  CommunityOrganizer, FootballParent, AnalyticsMinded, WealthyDreamer, FanLed };
template <>
struct EnumNames<FounderBackground> {
  static constexpr std::string_view texts[] = {"FormerYouthCoach", "LocalEntrepreneur", "ExPlayer",
      "CommunityOrganizer", "FootballParent", "AnalyticsMinded", "WealthyDreamer", "FanLed"};
};

// Runs from lowest to highest, so comparing two values with < follows the scale. Medium is the
// midpoint, 3 of 0 to 6, whereas `Level{}` is VeryLow.
enum class Level : std::uint8_t { VeryLow, Low, MediumLow, Medium, MediumHigh, High, VeryHigh };
template <>
struct EnumNames<Level> {
  static constexpr std::string_view texts[] = {"VeryLow", "Low", "MediumLow", "Medium", "MediumHigh",
      "High", "VeryHigh"};
};

enum class SimTier : std::uint8_t { Full, Lite, Background };
template <>
struct EnumNames<SimTier> {
  static constexpr std::string_view texts[] = {"Full", "Lite", "Background"};
};

// Shares the text "Medium" with Level, but here it is number 1 and there 3, so a text or number
// means something only together with its enum type.
enum class CountrySize : std::uint8_t { Small, Medium, Large, Huge };
template <>
struct EnumNames<CountrySize> {
  static constexpr std::string_view texts[] = {"Small", "Medium", "Large", "Huge"};
};

enum class FacilityKind : std::uint8_t { TrainingPitches, YouthAcademy, MedicalCentre, GymStrength,
  AnalyticsDept, ScoutingOffice };
template <>
struct EnumNames<FacilityKind> {
  static constexpr std::string_view texts[] = {"TrainingPitches", "YouthAcademy", "MedicalCentre",
      "GymStrength", "AnalyticsDept", "ScoutingOffice"};
};

enum class ClubIdentity : std::uint8_t { YouthFirst, BigSpender, SellingClub, DefensiveCulture,
  TechnicalAcademy, PhysicalAcademy, LocalTradition, ContinentalAmbition, FinanciallyCautious,
  ChaoticOwnership, FounderProject };
template <>
struct EnumNames<ClubIdentity> {
  static constexpr std::string_view texts[] = {"YouthFirst", "BigSpender", "SellingClub",
      "DefensiveCulture", "TechnicalAcademy", "PhysicalAcademy", "LocalTradition", "ContinentalAmbition",
      "FinanciallyCautious", "ChaoticOwnership", "FounderProject"};
};

// Ordered from most cautious to most attacking. The neutral Balanced is number 2, not the zero
// value, so code that wants it has to name it, as default_tactics does.
enum class Mentality : std::uint8_t { VeryDefensive, Defensive, Balanced, Attacking, VeryAttacking };
template <>
struct EnumNames<Mentality> {
  static constexpr std::string_view texts[] = {"VeryDefensive", "Defensive", "Balanced", "Attacking",
      "VeryAttacking"};
};

// Goes from the oldest group to the youngest: U14 is 2 and U16 is 1, so a greater value means a
// younger team.
enum class TeamLevel : std::uint8_t { Senior, U16, U14 };
template <>
struct EnumNames<TeamLevel> {
  static constexpr std::string_view texts[] = {"Senior", "U16", "U14"};
};

enum class Position : std::uint8_t { Goalkeeper, WideDefender, CentralDefender, DefensiveMidfielder,
  CentralMidfielder, AttackingMidfielder, WideAttacker, CentralForward };
template <>
struct EnumNames<Position> {
  static constexpr std::string_view texts[] = {"Goalkeeper", "WideDefender", "CentralDefender",
      "DefensiveMidfielder", "CentralMidfielder", "AttackingMidfielder", "WideAttacker", "CentralForward"};
};

enum class StaffRole : std::uint8_t { HeadCoach, AssistantCoach, YouthCoach, U16Coach, U14Coach,
  GoalkeeperCoach, FitnessMedical, Scout, YouthDevelopmentDirector, HeadOfRecruitment, DataAnalyst,
  GeneralManager, FinanceDirector };
template <>
struct EnumNames<StaffRole> {
  static constexpr std::string_view texts[] = {"HeadCoach", "AssistantCoach", "YouthCoach", "U16Coach",
      "U14Coach", "GoalkeeperCoach", "FitnessMedical", "Scout", "YouthDevelopmentDirector",
      "HeadOfRecruitment", "DataAnalyst", "GeneralManager", "FinanceDirector"};
};

enum class ContractStatus : std::uint8_t { Active, Expiring, Expired };
template <>
struct EnumNames<ContractStatus> {
  static constexpr std::string_view texts[] = {"Active", "Expiring", "Expired"};
};

enum class CompetitionKind : std::uint8_t { PrimaryDivision, SecondaryDivision, NationalCup, YouthU16,
  YouthU14, YouthGateway };
template <>
struct EnumNames<CompetitionKind> {
  static constexpr std::string_view texts[] = {"PrimaryDivision", "SecondaryDivision", "NationalCup",
      "YouthU16", "YouthU14", "YouthGateway"};
};

enum class MatchEventKind : std::uint8_t { Goal, Chance, Save, Booking, RedCard, Injury, Commentary };
template <>
struct EnumNames<MatchEventKind> {
  static constexpr std::string_view texts[] = {"Goal", "Chance", "Save", "Booking", "RedCard", "Injury",
      "Commentary"};
};

// EnumNames is only declared for a general E, so an enum without a specialization has no `texts`
// to find and fails this test. A call to enum_name with such an enum is then rejected at compile
// time.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::texts; };

// The save text of a variant.
template <NamedEnum E>
constexpr std::string_view enum_name(E value) {
  // There is no range check, so the value must be a declared enumerator; a number cast from
  // outside data has to be checked first. For Level::High the cast gives 5 and texts[5] is "High".
  // The returned view points at a string literal and stays valid for the whole run.
  return EnumNames<E>::texts[static_cast<std::size_t>(value)];
}

}  // namespace veldmark
