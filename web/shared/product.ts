// Who makes Ledgora and how to reach them, as the interface and the corrected copies state it.
export const PRODUCT_NAME = 'Ledgora';
export const AUTHOR_HANDLE = 'tallyfen';
export const AUTHOR_CONTACT = 'contacto@ledgora.mx';
