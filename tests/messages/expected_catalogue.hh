// The test's own expectation of the local message catalogue: for each type,
// its number, enumerator, class (without the M_ prefix) and its members in
// wire order with their kinds. Written independently of the library's table.
//
// Member kinds: H handle (u32), U8 one-byte transport/order type, U16 resign
// action, U32, BOOL, DBL double, STR string, HL handle list, VL value list,
// OSTR optional string, OER optional event retraction, ER event retraction,
// EXT extent count. Each member names its accessor suffix as well.
#pragma once

// Each entry is X(number, enumerator, class without the M_ prefix, members), with the members in
// wire order and each written as KIND(member, accessor suffix), separated only by spaces. A caller
// defines X and every kind macro, expands this list, then includes end_kinds.hh. The kind macros
// must end in a separator for the members to form a list; rows() in expected.hh does this with a
// trailing comma. An empty members argument means the body holds nothing after the header, as for
// 2 or 85. Numbers run from 1 to 147 without a gap; 0 and 148 are not listed, so no row describes
// them.
#define EXPECTED_LOCAL_MESSAGES(X) \
  X(1, OPEN_CONNEXION, Open_Connexion, U32(versionMajor, VersionMajor) U32(versionMinor, VersionMinor)) \
  X(2, CLOSE_CONNEXION, Close_Connexion, ) \
  X(3, CREATE_FEDERATION_EXECUTION, Create_Federation_Execution, STR(federationName, FederationName) STR(FEDid, FEDid)) \
  X(4, DESTROY_FEDERATION_EXECUTION, Destroy_Federation_Execution, STR(federationName, FederationName)) \
  X(5, JOIN_FEDERATION_EXECUTION, Join_Federation_Execution, H(federate, Federate) STR(federationName, FederationName) STR(federateName, FederateName)) \
  X(6, RESIGN_FEDERATION_EXECUTION, Resign_Federation_Execution, U16(resignAction, ResignAction)) \
  X(7, REGISTER_FEDERATION_SYNCHRONIZATION_POINT, Register_Federation_Synchronization_Point, HL(federateSet, FederateSet)) \
  X(8, SYNCHRONIZATION_POINT_REGISTRATION_FAILED, Synchronization_Point_Registration_Failed, ) \
  X(9, SYNCHRONIZATION_POINT_REGISTRATION_SUCCEEDED, Synchronization_Point_Registration_Succeeded, ) \
  X(10, ANNOUNCE_SYNCHRONIZATION_POINT, Announce_Synchronization_Point, ) \
  X(11, SYNCHRONIZATION_POINT_ACHIEVED, Synchronization_Point_Achieved, ) \
  X(12, FEDERATION_SYNCHRONIZED, Federation_Synchronized, ) \
  X(13, REQUEST_FEDERATION_SAVE, Request_Federation_Save, ) \
  X(14, INITIATE_FEDERATE_SAVE, Initiate_Federate_Save, ) \
  X(15, FEDERATE_SAVE_BEGUN, Federate_Save_Begun, ) \
  X(16, FEDERATE_SAVE_COMPLETE, Federate_Save_Complete, ) \
  X(17, FEDERATE_SAVE_NOT_COMPLETE, Federate_Save_Not_Complete, ) \
  X(18, FEDERATION_SAVED, Federation_Saved, ) \
  X(19, FEDERATION_NOT_SAVED, Federation_Not_Saved, ) \
  X(20, REQUEST_FEDERATION_RESTORE, Request_Federation_Restore, ) \
  X(21, REQUEST_FEDERATION_RESTORE_FAILED, Request_Federation_Restore_Failed, STR(reason, Reason)) \
  X(22, REQUEST_FEDERATION_RESTORE_SUCCEEDED, Request_Federation_Restore_Succeeded, ) \
  X(23, INITIATE_FEDERATE_RESTORE, Initiate_Federate_Restore, H(federate, Federate)) \
  X(24, FEDERATE_RESTORE_COMPLETE, Federate_Restore_Complete, ) \
  X(25, FEDERATE_RESTORE_NOT_COMPLETE, Federate_Restore_Not_Complete, ) \
  X(26, FEDERATION_RESTORED, Federation_Restored, ) \
  X(27, FEDERATION_NOT_RESTORED, Federation_Not_Restored, ) \
  X(28, FEDERATION_RESTORE_BEGUN, Federation_Restore_Begun, ) \
  X(29, PUBLISH_OBJECT_CLASS, Publish_Object_Class, H(objectClass, ObjectClass) HL(attributes, Attributes)) \
  X(30, UNPUBLISH_OBJECT_CLASS, Unpublish_Object_Class, H(objectClass, ObjectClass)) \
  X(31, PUBLISH_INTERACTION_CLASS, Publish_Interaction_Class, H(interactionClass, InteractionClass)) \
  X(32, UNPUBLISH_INTERACTION_CLASS, Unpublish_Interaction_Class, H(interactionClass, InteractionClass)) \
  X(33, SUBSCRIBE_OBJECT_CLASS_ATTRIBUTES, Subscribe_Object_Class_Attributes, H(objectClass, ObjectClass) HL(attributes, Attributes) BOOL(active, Active)) \
  X(34, UNSUBSCRIBE_OBJECT_CLASS, Unsubscribe_Object_Class, H(objectClass, ObjectClass)) \
  X(35, SUBSCRIBE_INTERACTION_CLASS, Subscribe_Interaction_Class, H(interactionClass, InteractionClass)) \
  X(36, UNSUBSCRIBE_INTERACTION_CLASS, Unsubscribe_Interaction_Class, H(interactionClass, InteractionClass)) \
  X(37, START_REGISTRATION_FOR_OBJECT_CLASS, Start_Registration_For_Object_Class, H(objectClass, ObjectClass)) \
  X(38, STOP_REGISTRATION_FOR_OBJECT_CLASS, Stop_Registration_For_Object_Class, H(objectClass, ObjectClass)) \
  X(39, TURN_INTERACTIONS_ON, Turn_Interactions_On, H(interactionClass, InteractionClass)) \
  X(40, TURN_INTERACTIONS_OFF, Turn_Interactions_Off, H(interactionClass, InteractionClass)) \
  X(41, REGISTER_OBJECT_INSTANCE, Register_Object_Instance, H(objectClass, ObjectClass) H(object, Object) OSTR(objectName, ObjectName)) \
  X(42, UPDATE_ATTRIBUTE_VALUES, Update_Attribute_Values, H(objectClass, ObjectClass) H(object, Object) HL(attributes, Attributes) VL(values, Values) OER(eventRetraction, EventRetraction)) \
  X(43, DISCOVER_OBJECT_INSTANCE, Discover_Object_Instance, H(objectClass, ObjectClass) H(object, Object) STR(objectName, ObjectName) OER(eventRetraction, EventRetraction)) \
  X(44, REFLECT_ATTRIBUTE_VALUES, Reflect_Attribute_Values, H(objectClass, ObjectClass) H(object, Object) HL(attributes, Attributes) VL(values, Values) OER(eventRetraction, EventRetraction)) \
  X(45, SEND_INTERACTION, Send_Interaction, H(interactionClass, InteractionClass) HL(parameters, Parameters) VL(values, Values) H(region, Region) OER(eventRetraction, EventRetraction)) \
  X(46, RECEIVE_INTERACTION, Receive_Interaction, H(interactionClass, InteractionClass) HL(parameters, Parameters) VL(values, Values) H(region, Region) OER(eventRetraction, EventRetraction)) \
  X(47, DELETE_OBJECT_INSTANCE, Delete_Object_Instance, H(objectClass, ObjectClass) H(object, Object) STR(objectName, ObjectName) OER(eventRetraction, EventRetraction)) \
  X(48, LOCAL_DELETE_OBJECT_INSTANCE, Local_Delete_Object_Instance, H(object, Object)) \
  X(49, REMOVE_OBJECT_INSTANCE, Remove_Object_Instance, H(objectClass, ObjectClass) H(object, Object) STR(objectName, ObjectName) OER(eventRetraction, EventRetraction)) \
  X(50, CHANGE_ATTRIBUTE_TRANSPORTATION_TYPE, Change_Attribute_Transportation_Type, U8(transportationType, TransportationType) U8(orderType, OrderType) H(object, Object) HL(attributes, Attributes)) \
  X(51, CHANGE_INTERACTION_TRANSPORTATION_TYPE, Change_Interaction_Transportation_Type, H(interactionClass, InteractionClass) U8(transportationType, TransportationType) U8(orderType, OrderType)) \
  X(52, REQUEST_OBJECT_ATTRIBUTE_VALUE_UPDATE, Request_Object_Attribute_Value_Update, H(object, Object) HL(attributes, Attributes)) \
  X(53, REQUEST_CLASS_ATTRIBUTE_VALUE_UPDATE, Request_Class_Attribute_Value_Update, H(objectClass, ObjectClass) HL(attributes, Attributes)) \
  X(54, PROVIDE_ATTRIBUTE_VALUE_UPDATE, Provide_Attribute_Value_Update, H(object, Object) HL(attributes, Attributes)) \
  X(55, ATTRIBUTES_IN_SCOPE, Attributes_In_Scope, H(object, Object) HL(attributes, Attributes)) \
  X(56, ATTRIBUTES_OUT_OF_SCOPE, Attributes_Out_Of_Scope, H(object, Object) HL(attributes, Attributes)) \
  X(57, TURN_UPDATES_ON_FOR_OBJECT_INSTANCE, Turn_Updates_On_For_Object_Instance, H(object, Object) HL(attributes, Attributes)) \
  X(58, TURN_UPDATES_OFF_FOR_OBJECT_INSTANCE, Turn_Updates_Off_For_Object_Instance, H(object, Object) HL(attributes, Attributes)) \
  X(59, REQUEST_ATTRIBUTE_OWNERSHIP_DIVESTITURE, Request_Attribute_Ownership_Divestiture, ) \
  X(60, REQUEST_ATTRIBUTE_OWNERSHIP_ASSUMPTION, Request_Attribute_Ownership_Assumption, H(object, Object) HL(attributes, Attributes)) \
  X(61, NEGOTIATED_ATTRIBUTE_OWNERSHIP_DIVESTITURE, Negotiated_Attribute_Ownership_Divestiture, H(object, Object) HL(attributes, Attributes)) \
  X(62, ATTRIBUTE_OWNERSHIP_DIVESTITURE_NOTIFICATION, Attribute_Ownership_Divestiture_Notification, H(object, Object) HL(attributes, Attributes)) \
  X(63, ATTRIBUTE_OWNERSHIP_ACQUISITION_NOTIFICATION, Attribute_Ownership_Acquisition_Notification, H(object, Object) HL(attributes, Attributes)) \
  X(64, REQUEST_ATTRIBUTE_OWNERSHIP_ACQUISITION, Request_Attribute_Ownership_Acquisition, H(object, Object) HL(attributes, Attributes)) \
  X(65, REQUEST_ATTRIBUTE_OWNERSHIP_RELEASE, Request_Attribute_Ownership_Release, H(object, Object) HL(attributes, Attributes)) \
  X(66, QUERY_ATTRIBUTE_OWNERSHIP, Query_Attribute_Ownership, H(object, Object) H(attribute, Attribute)) \
  X(67, INFORM_ATTRIBUTE_OWNERSHIP, Inform_Attribute_Ownership, H(object, Object) H(attribute, Attribute) H(federate, Federate)) \
  X(68, IS_ATTRIBUTE_OWNED_BY_FEDERATE, Is_Attribute_Owned_By_Federate, H(object, Object) H(attribute, Attribute)) \
  X(69, ATTRIBUTE_IS_NOT_OWNED, Attribute_Is_Not_Owned, H(object, Object) H(attribute, Attribute) H(federate, Federate)) \
  X(70, ATTRIBUTE_OWNED_BY_RTI, Attribute_Owned_By_Rti, ) \
  X(71, ATTRIBUTE_OWNERSHIP_ACQUISITION_IF_AVAILABLE, Attribute_Ownership_Acquisition_If_Available, H(object, Object) HL(attributes, Attributes)) \
  X(72, ATTRIBUTE_OWNERSHIP_UNAVAILABLE, Attribute_Ownership_Unavailable, H(object, Object) HL(attributes, Attributes)) \
  X(73, UNCONDITIONAL_ATTRIBUTE_OWNERSHIP_DIVESTITURE, Unconditional_Attribute_Ownership_Divestiture, H(object, Object) HL(attributes, Attributes)) \
  X(74, ATTRIBUTE_OWNERSHIP_ACQUISITION, Attribute_Ownership_Acquisition, H(object, Object) HL(attributes, Attributes)) \
  X(75, CANCEL_NEGOTIATED_ATTRIBUTE_OWNERSHIP_DIVESTITURE, Cancel_Negotiated_Attribute_Ownership_Divestiture, H(object, Object) HL(attributes, Attributes)) \
  X(76, ATTRIBUTE_OWNERSHIP_RELEASE_RESPONSE, Attribute_Ownership_Release_Response, H(object, Object) HL(attributes, Attributes)) \
  X(77, CANCEL_ATTRIBUTE_OWNERSHIP_ACQUISITION, Cancel_Attribute_Ownership_Acquisition, H(object, Object) HL(attributes, Attributes)) \
  X(78, CONFIRM_ATTRIBUTE_OWNERSHIP_ACQUISITION_CANCELLATION, Confirm_Attribute_Ownership_Acquisition_Cancellation, H(object, Object) HL(attributes, Attributes)) \
  X(79, CHANGE_ATTRIBUTE_ORDER_TYPE, Change_Attribute_Order_Type, U8(transport, Transport) U8(order, Order) H(object, Object) HL(attributes, Attributes)) \
  X(80, CHANGE_INTERACTION_ORDER_TYPE, Change_Interaction_Order_Type, H(interactionClass, InteractionClass) U8(transport, Transport) U8(order, Order)) \
  X(81, ENABLE_TIME_REGULATION, Enable_Time_Regulation, DBL(lookahead, Lookahead)) \
  X(82, DISABLE_TIME_REGULATION, Disable_Time_Regulation, DBL(lookahead, Lookahead)) \
  X(83, ENABLE_TIME_CONSTRAINED, Enable_Time_Constrained, ) \
  X(84, DISABLE_TIME_CONSTRAINED, Disable_Time_Constrained, ) \
  X(85, QUERY_LBTS, Query_Lbts, ) \
  X(86, QUERY_FEDERATE_TIME, Query_Federate_Time, ) \
  X(87, QUERY_MIN_NEXT_EVENT_TIME, Query_Min_Next_Event_Time, ) \
  X(88, MODIFY_LOOKAHEAD, Modify_Lookahead, DBL(lookahead, Lookahead)) \
  X(89, QUERY_LOOKAHEAD, Query_Lookahead, DBL(lookahead, Lookahead)) \
  X(90, RETRACT, Retract, ER(eventRetraction, EventRetraction)) \
  X(91, REQUEST_RETRACTION, Request_Retraction, ) \
  X(92, TIME_ADVANCE_REQUEST, Time_Advance_Request, ) \
  X(93, TIME_ADVANCE_REQUEST_AVAILABLE, Time_Advance_Request_Available, ) \
  X(94, NEXT_EVENT_REQUEST, Next_Event_Request, ) \
  X(95, NEXT_EVENT_REQUEST_AVAILABLE, Next_Event_Request_Available, ) \
  X(96, FLUSH_QUEUE_REQUEST, Flush_Queue_Request, ) \
  X(97, TIME_ADVANCE_GRANT, Time_Advance_Grant, ) \
  X(98, ENABLE_ASYNCHRONOUS_DELIVERY, Enable_Asynchronous_Delivery, ) \
  X(99, DISABLE_ASYNCHRONOUS_DELIVERY, Disable_Asynchronous_Delivery, ) \
  X(100, TIME_REGULATION_ENABLED, Time_Regulation_Enabled, ) \
  X(101, TIME_CONSTRAINED_ENABLED, Time_Constrained_Enabled, ) \
  X(102, DDM_CREATE_REGION, Ddm_Create_Region, H(space, Space) EXT(extentSet, ExtentSet) H(region, Region)) \
  X(103, DDM_MODIFY_REGION, Ddm_Modify_Region, H(region, Region) EXT(extentSet, ExtentSet)) \
  X(104, DDM_DELETE_REGION, Ddm_Delete_Region, H(region, Region)) \
  X(105, DDM_REGISTER_OBJECT, Ddm_Register_Object, H(objectClass, ObjectClass) H(object, Object) OSTR(objectInstanceName, ObjectInstanceName) HL(attributes, Attributes)) \
  X(106, DDM_ASSOCIATE_REGION, Ddm_Associate_Region, H(object, Object) H(region, Region) HL(attributes, Attributes)) \
  X(107, DDM_UNASSOCIATE_REGION, Ddm_Unassociate_Region, H(object, Object) H(region, Region)) \
  X(108, DDM_SUBSCRIBE_ATTRIBUTES, Ddm_Subscribe_Attributes, H(objectClass, ObjectClass) H(region, Region) BOOL(passive, Passive) HL(attributes, Attributes)) \
  X(109, DDM_UNSUBSCRIBE_ATTRIBUTES, Ddm_Unsubscribe_Attributes, H(objectClass, ObjectClass) H(region, Region)) \
  X(110, DDM_SUBSCRIBE_INTERACTION, Ddm_Subscribe_Interaction, H(interactionClass, InteractionClass) H(region, Region) BOOL(passive, Passive)) \
  X(111, DDM_UNSUBSCRIBE_INTERACTION, Ddm_Unsubscribe_Interaction, H(interactionClass, InteractionClass) H(region, Region) BOOL(passive, Passive)) \
  X(112, DDM_REQUEST_UPDATE, Ddm_Request_Update, H(objectClass, ObjectClass) H(region, Region) HL(attributes, Attributes)) \
  X(113, GET_OBJECT_CLASS_HANDLE, Get_Object_Class_Handle, H(objectClass, ObjectClass) STR(className, ClassName)) \
  X(114, GET_OBJECT_CLASS_NAME, Get_Object_Class_Name, H(objectClass, ObjectClass) STR(className, ClassName)) \
  X(115, GET_ATTRIBUTE_HANDLE, Get_Attribute_Handle, H(objectClass, ObjectClass) STR(attributeName, AttributeName) H(attribute, Attribute)) \
  X(116, GET_ATTRIBUTE_NAME, Get_Attribute_Name, H(objectClass, ObjectClass) STR(attributeName, AttributeName) H(attribute, Attribute)) \
  X(117, GET_INTERACTION_CLASS_HANDLE, Get_Interaction_Class_Handle, H(interactionClass, InteractionClass) STR(className, ClassName)) \
  X(118, GET_INTERACTION_CLASS_NAME, Get_Interaction_Class_Name, H(interactionClass, InteractionClass) STR(className, ClassName)) \
  X(119, GET_PARAMETER_HANDLE, Get_Parameter_Handle, H(interactionClass, InteractionClass) STR(parameterName, ParameterName) H(parameter, Parameter)) \
  X(120, GET_PARAMETER_NAME, Get_Parameter_Name, H(interactionClass, InteractionClass) STR(parameterName, ParameterName) H(parameter, Parameter)) \
  X(121, GET_OBJECT_INSTANCE_HANDLE, Get_Object_Instance_Handle, H(object, Object) STR(objectInstanceName, ObjectInstanceName)) \
  X(122, GET_OBJECT_INSTANCE_NAME, Get_Object_Instance_Name, H(object, Object) STR(objectInstanceName, ObjectInstanceName)) \
  X(123, GET_SPACE_HANDLE, Get_Space_Handle, STR(spaceName, SpaceName) H(space, Space)) \
  X(124, GET_SPACE_NAME, Get_Space_Name, STR(spaceName, SpaceName) H(space, Space)) \
  X(125, GET_DIMENSION_HANDLE, Get_Dimension_Handle, STR(dimensionName, DimensionName) H(space, Space) H(dimension, Dimension)) \
  X(126, GET_DIMENSION_NAME, Get_Dimension_Name, STR(dimensionName, DimensionName) H(space, Space) H(dimension, Dimension)) \
  X(127, GET_ATTRIBUTE_SPACE_HANDLE, Get_Attribute_Space_Handle, H(objectClass, ObjectClass) H(attribute, Attribute) H(space, Space)) \
  X(128, GET_OBJECT_CLASS, Get_Object_Class, H(objectClass, ObjectClass) H(object, Object)) \
  X(129, GET_INTERACTION_SPACE_HANDLE, Get_Interaction_Space_Handle, H(interactionClass, InteractionClass) H(space, Space)) \
  X(130, GET_TRANSPORTATION_HANDLE, Get_Transportation_Handle, STR(transportationName, TransportationName) U8(transportation, Transportation)) \
  X(131, GET_TRANSPORTATION_NAME, Get_Transportation_Name, STR(transportationName, TransportationName) U8(transportation, Transportation)) \
  X(132, GET_ORDERING_HANDLE, Get_Ordering_Handle, STR(orderingName, OrderingName) U8(ordering, Ordering)) \
  X(133, GET_ORDERING_NAME, Get_Ordering_Name, STR(orderingName, OrderingName) U8(ordering, Ordering)) \
  X(134, ENABLE_CLASS_RELEVANCE_ADVISORY_SWITCH, Enable_Class_Relevance_Advisory_Switch, ) \
  X(135, DISABLE_CLASS_RELEVANCE_ADVISORY_SWITCH, Disable_Class_Relevance_Advisory_Switch, ) \
  X(136, ENABLE_ATTRIBUTE_RELEVANCE_ADVISORY_SWITCH, Enable_Attribute_Relevance_Advisory_Switch, ) \
  X(137, DISABLE_ATTRIBUTE_RELEVANCE_ADVISORY_SWITCH, Disable_Attribute_Relevance_Advisory_Switch, ) \
  X(138, ENABLE_ATTRIBUTE_SCOPE_ADVISORY_SWITCH, Enable_Attribute_Scope_Advisory_Switch, ) \
  X(139, DISABLE_ATTRIBUTE_SCOPE_ADVISORY_SWITCH, Disable_Attribute_Scope_Advisory_Switch, ) \
  X(140, ENABLE_INTERACTION_RELEVANCE_ADVISORY_SWITCH, Enable_Interaction_Relevance_Advisory_Switch, ) \
  X(141, DISABLE_INTERACTION_RELEVANCE_ADVISORY_SWITCH, Disable_Interaction_Relevance_Advisory_Switch, ) \
  X(142, TICK_REQUEST, Tick_Request, BOOL(multiple, Multiple) DBL(minTickTime, MinTickTime) DBL(maxTickTime, MaxTickTime)) \
  X(143, TICK_REQUEST_NEXT, Tick_Request_Next, ) \
  X(144, TICK_REQUEST_STOP, Tick_Request_Stop, ) \
  X(145, RESERVE_OBJECT_INSTANCE_NAME, Reserve_Object_Instance_Name, STR(objectName, ObjectName)) \
  X(146, RESERVE_OBJECT_INSTANCE_NAME_SUCCEEDED, Reserve_Object_Instance_Name_Succeeded, STR(objectName, ObjectName)) \
  X(147, RESERVE_OBJECT_INSTANCE_NAME_FAILED, Reserve_Object_Instance_Name_Failed, STR(objectName, ObjectName))
