/*
 * Converts players, attributes, staff members and contracts by handing each to the generic record
 * codec, whose tables for them stand in people_codec.h. Whole arrays have only a reading function
 * here, with no matching writer.
 */
#include "state/people_codec.h"

namespace veldmark {

Read<Player> player_from_value(const Json& value) { return record_from_value<Player>(value); }
Json player_to_value(const Player& player) { return record_to_value(player); }

Read<Attributes> attributes_from_value(const Json& value) { return record_from_value<Attributes>(value); }
Json attributes_to_value(const Attributes& attributes) { return record_to_value(attributes); }

Read<StaffMember> staff_member_from_value(const Json& value) { return record_from_value<StaffMember>(value); }
Json staff_member_to_value(const StaffMember& member) { return record_to_value(member); }

Read<Contract> contract_from_value(const Json& value) { return record_from_value<Contract>(value); }
Json contract_to_value(const Contract& contract) { return record_to_value(contract); }

// Position has no RecordFields table in people_codec.h, so its elements depend on what the codec
// itself provides for the type, unlike the three record lists below.
Read<std::vector<Position>> positions_from_array(const Json& value) { return list_from_value<Position>(value); }
Read<std::vector<Player>> players_from_array(const Json& value) { return list_from_value<Player>(value); }
Read<std::vector<StaffMember>> staff_from_array(const Json& value) { return list_from_value<StaffMember>(value); }
Read<std::vector<Contract>> contracts_from_array(const Json& value) { return list_from_value<Contract>(value); }

}  // namespace veldmark
