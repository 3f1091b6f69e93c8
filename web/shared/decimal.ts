import DecimalBase from 'decimal.js';

// The one decimal configuration for every amount, rate and quantity in the front end.
// Cloned so that no other library touching the global Decimal can change our rounding.
export const Decimal = DecimalBase.clone({ precision: 32, rounding: DecimalBase.ROUND_HALF_UP });
export type Decimal = InstanceType<typeof Decimal>;
