package android.os;

/** Stand-in: only the type, as the activity's onCreate takes it. */
public class Bundle {}
